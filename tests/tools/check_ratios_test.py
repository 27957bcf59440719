#!/usr/bin/env python3
"""The benchmark checker compares times of any unit, prefers medians, and fails a promise it cannot judge."""
import contextlib
import importlib.util
import io
import os
import sys
import unittest

ROOT = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..'))
spec = importlib.util.spec_from_file_location('check_ratios', os.path.join(ROOT, 'bench', 'check_ratios.py'))
checker = importlib.util.module_from_spec(spec)
spec.loader.exec_module(checker)


def run(name, value, unit='ns', **extra):
    return dict(name=name, run_name=name, run_type='iteration', real_time=value, time_unit=unit, **extra)


class CheckRatios(unittest.TestCase):
    def setUp(self):
        self.saved = dict(checker.RATIOS), dict(checker.COUNTER_LIMITS), dict(checker.GROWTH)
        checker.RATIOS.clear()
        checker.COUNTER_LIMITS.clear()
        checker.GROWTH.clear()
        checker.RATIOS['bench_x'] = [('BM_Work', 'BM_Base', 3.0)]

    def tearDown(self):
        checker.RATIOS.clear()
        checker.RATIOS.update(self.saved[0])
        checker.COUNTER_LIMITS.clear()
        checker.COUNTER_LIMITS.update(self.saved[1])
        checker.GROWTH.clear()
        checker.GROWTH.update(self.saved[2])

    def verdict(self, benchmarks, quick=False, path='out/bench_x.json'):
        with contextlib.redirect_stdout(io.StringIO()) as out:
            failed = checker.check(path, {'benchmarks': benchmarks}, quick)
        return failed, out.getvalue()

    def test_units_are_converted_before_dividing(self):
        cases = [
            # (work, base, fails)
            ((8, 'ms'), (10, 'us'), True),     # 800 times, not 0.8
            ((25, 'us'), (10, 'us'), False),
            ((2.5, 'ms'), (1000, 'us'), False),
            ((4, 's'), (1000, 'ms'), True),
            ((2900, 'ns'), (1, 'us'), False),
        ]
        for work, base, fails in cases:
            with self.subTest(work=work, base=base):
                failed, out = self.verdict([run('BM_Work', *work), run('BM_Base', *base)])
                self.assertEqual(failed, fails, out)

    def test_a_promise_that_cannot_be_judged_fails_even_in_a_brief_run(self):
        cases = {
            'baseline missing': [run('BM_Work', 1)],
            'measured missing': [run('BM_Base', 1)],
            'zero baseline': [run('BM_Work', 1), run('BM_Base', 0)],
            'unknown unit': [run('BM_Work', 1), run('BM_Base', 1, 'fortnights')],
            'no time': [run('BM_Work', 1), dict(name='BM_Base', time_unit='ns')],
        }
        for label, benchmarks in cases.items():
            for quick in (False, True):
                with self.subTest(label, quick=quick):
                    failed, out = self.verdict(benchmarks, quick)
                    self.assertTrue(failed, out)
                    self.assertIn('FAILED', out)

    def test_brief_runs_print_but_do_not_judge_ratios(self):
        failed, out = self.verdict([run('BM_Work', 100), run('BM_Base', 1)], quick=True)
        self.assertFalse(failed)
        self.assertIn('not judged', out)

    def test_a_brief_run_that_ran_nothing_or_ended_in_an_error_fails(self):
        checker.RATIOS.clear()
        errored = dict(run('BM_Work', 1), error_occurred=True, error_message='setup failed')
        cases = [
            # (benchmarks, quick, fails)
            ([], True, True),
            ([], False, False),
            ([errored], True, True),
            ([run('BM_Work', 1)], True, False),
        ]
        for benchmarks, quick, fails in cases:
            with self.subTest(benchmarks=benchmarks, quick=quick):
                failed, out = self.verdict(benchmarks, quick)
                self.assertEqual(failed, fails, out)

    def test_medians_stand_for_repeated_runs(self):
        benchmarks = [run('BM_Work', v) for v in (1, 100, 1)] + [run('BM_Base', 1) for _ in range(3)]
        benchmarks += [
            dict(run('BM_Work_median', 1), run_name='BM_Work', run_type='aggregate', aggregate_name='median'),
            dict(run('BM_Work_mean', 34), run_name='BM_Work', run_type='aggregate', aggregate_name='mean'),
            dict(run('BM_Base_median', 1), run_name='BM_Base', run_type='aggregate', aggregate_name='median'),
        ]
        self.assertFalse(self.verdict(benchmarks)[0])

    def test_violations_are_read_from_runs_and_medians_not_from_the_spread(self):
        base = [run('BM_Work', 1), run('BM_Base', 1)]
        spread = dict(run('BM_Base_cv', 0.1), run_name='BM_Base', run_type='aggregate', aggregate_name='cv',
                      violations_x=float('nan'))
        self.assertFalse(self.verdict(base + [spread])[0])
        median = dict(spread, aggregate_name='median', violations_x=1)
        self.assertTrue(self.verdict(base + [median])[0])

    def test_counters_are_bounded_and_must_be_present(self):
        checker.COUNTER_LIMITS['bench_x'] = [('BM_Work', 'peak_mib', 100)]
        base = [run('BM_Base', 1)]
        self.assertFalse(self.verdict(base + [run('BM_Work', 1, peak_mib=99.5)])[0])
        self.assertTrue(self.verdict(base + [run('BM_Work', 1, peak_mib=100.5)])[0])
        self.assertTrue(self.verdict(base + [run('BM_Work', 1)])[0])

    def test_growth_is_judged_against_the_growth_of_the_baseline(self):
        checker.GROWTH['bench_x'] = [('BM_Large', 'BM_LargeBase', 'BM_Work', 'BM_Base', 1.25)]
        small = [run('BM_Work', 2, 'ms'), run('BM_Base', 1, 'ms')]
        cases = [
            # (large, its baseline, fails)
            ((20, 'ms'), (10, 'ms'), False),    # ten times the time, as the floor grew
            ((24, 'ms'), (10, 'ms'), False),
            ((26, 'ms'), (10, 'ms'), True),     # 2.6x the floor against 2x
            ((8, 'ms'), (4000, 'us'), False),
            ((32, 'ms'), (4000, 'us'), True),
        ]
        for large, base, fails in cases:
            with self.subTest(large=large, base=base):
                failed, out = self.verdict(small + [run('BM_Large', *large), run('BM_LargeBase', *base)])
                self.assertEqual(failed, fails, out)
        failed, out = self.verdict(small + [run('BM_Large', 20, 'ms')])
        self.assertTrue(failed, out)
        self.assertIn('FAILED', out)

    def test_other_executables_pairs_are_not_asked_of_this_file(self):
        self.assertFalse(self.verdict([run('BM_Other', 1)], path='out/bench_y.json')[0])
        self.assertTrue(self.verdict([run('BM_Other', 1, violations_allocations=2)], path='out/bench_y.json')[0])

    def test_a_result_file_saved_under_another_name_is_judged_by_the_executable_that_ran(self):
        over = [run('BM_Work', 40), run('BM_Base', 10)]
        cases = [
            # (file, executable the run names, fails)
            ('/tmp/elsewhere.json', 'build/release/bench-bin/bench_x', True),
            ('/tmp/elsewhere.json', None, False),
            ('/tmp/bench_x.json', '/tmp/copies/bench_x.old', True),  # an executable copied under another name
        ]
        for path, ran, fails in cases:
            context = {'executable': ran} if ran else {}
            with self.subTest(path=path, ran=ran), contextlib.redirect_stdout(io.StringIO()) as out:
                failed = checker.check(path, {'context': context, 'benchmarks': over}, False)
                self.assertEqual(failed, fails, out.getvalue())
                self.assertEqual('no limits are known' in out.getvalue(), not fails, out.getvalue())

    def test_several_result_files_in_one_call_fail_if_any_fails(self):
        import json
        import tempfile
        good = {'benchmarks': [run('BM_Work', 2), run('BM_Base', 1)]}
        over = {'benchmarks': [run('BM_Work', 9), run('BM_Base', 1)]}
        with tempfile.TemporaryDirectory() as folder:
            def write(name, data):
                path = os.path.join(folder, name, 'bench_x.json')
                os.makedirs(os.path.dirname(path))
                with open(path, 'w') as f:
                    f.write(data if isinstance(data, str) else json.dumps(data))
                return path
            files = {'good': write('good', good), 'over': write('over', over), 'cut': write('cut', '{"bench'),
                     'missing': os.path.join(folder, 'none', 'bench_x.json')}
            cases = [(['good'], 0), (['good', 'over'], 1), (['cut', 'good'], 1), (['missing', 'good'], 1)]
            for names, code in cases:
                with self.subTest(names=names):
                    sys.argv[1:] = [files[n] for n in names]
                    with contextlib.redirect_stdout(io.StringIO()) as out, self.assertRaises(SystemExit) as end:
                        checker.main()
                    self.assertEqual(end.exception.code, code, out.getvalue())
                    # Every file is judged, also those after a failing one.
                    self.assertEqual(out.getvalue().count('BM_Work / BM_Base'), names.count('good') + names.count('over'))

    def test_a_quotient_over_its_limit_is_measured_twice_more_alone_and_judged_on_the_best(self):
        import json
        import tempfile
        checker.GROWTH['bench_x'] = [('BM_Large', 'BM_LargeBase', 'BM_Work', 'BM_Base', 1.25)]
        # A stand-in for the benchmark executable: each call writes the next scripted times of the benchmarks its
        # filter names to the file it is given, and notes its filter.
        fake = (
            'import json, re, sys\n'
            'args = dict(a[12:].split("=", 1) for a in sys.argv[1:] if a.startswith("--benchmark_"))\n'
            'folder = sys.argv[1]\n'
            'with open(folder + "/script.json") as f: script = json.load(f)\n'
            'with open(folder + "/filters", "a") as f: f.write(args["filter"] + "\\n")\n'
            'times = script.pop(0) if script else None\n'
            'with open(folder + "/script.json", "w") as f: json.dump(script, f)\n'
            'if times is None: sys.exit(1)\n'
            'picked = [n for n in times if re.match(args["filter"], n)]\n'
            'runs = [dict(name=n, run_name=n, run_type="iteration", real_time=times[n], time_unit="ns") for n in picked]\n'
            'with open(args["out"], "w") as f: json.dump({"benchmarks": runs}, f)\n'
        )
        growth = {'BM_Large': 4, 'BM_LargeBase': 2, 'BM_Work': 2, 'BM_Base': 1}
        cases = [
            # (first ratio of BM_Work / BM_Base, ratios the measurements again give (None: that run fails), fails,
            #  ratios printed)
            (2.0, [5.0, 5.0], False, '2.000 (limit'),
            (4.0, [3.5, 2.5], False, '4.000, 3.500, 2.500 (best 2.500)'),
            (4.0, [3.5, 3.1], True, '4.000, 3.500, 3.100 (best 3.100)'),
            (4.0, [None, 2.9], False, '4.000, inf, 2.900 (best 2.900)'),
            (4.0, [None, None], True, '4.000, inf, inf (best 4.000)'),
        ]
        for first, again, fails, printed in cases:
            with self.subTest(first=first, again=again), tempfile.TemporaryDirectory() as folder:
                script = [None if r is None else {'BM_Work': r, 'BM_Base': 1} for r in again]
                with open(os.path.join(folder, 'script.json'), 'w') as f:
                    json.dump(script, f)
                with open(os.path.join(folder, 'fake.py'), 'w') as f:
                    f.write(fake)
                results = os.path.join(folder, 'bench_x.json')
                with open(results, 'w') as f:
                    json.dump({'benchmarks': [run('BM_Work', first), run('BM_Base', 1)]
                               + [run(n, t) for n, t in growth.items() if n not in ('BM_Work', 'BM_Base')]}, f)
                sys.argv[1:] = ['--rerun', sys.executable, os.path.join(folder, 'fake.py'), folder, '--', results]
                with contextlib.redirect_stdout(io.StringIO()) as out, self.assertRaises(SystemExit) as end:
                    checker.main()
                self.assertEqual(end.exception.code, 1 if fails else 0, out.getvalue())
                line = next(l for l in out.getvalue().splitlines() if l.startswith('BM_Work / BM_Base'))
                self.assertIn(printed, line)
                filters = os.path.join(folder, 'filters')
                ran = []
                if os.path.exists(filters):
                    with open(filters) as f:
                        ran = f.read().split()
                # Only the pair over its limit is measured again, alone; the growth within its limit is not.
                self.assertEqual(len(ran), 0 if first <= 3.0 else 2)
                for pattern in ran:
                    self.assertRegex('BM_Work', pattern)
                    self.assertRegex('BM_Base', pattern)
                    self.assertNotRegex('BM_Large', pattern)
                    self.assertNotRegex('BM_Work_extra', pattern)


if __name__ == '__main__':
    unittest.main()
