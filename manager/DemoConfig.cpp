#include "manager/DemoConfig.h"

namespace kelvor {

// A system-channel driver with a Modbus-code PLC holding a master and a slave scanner, and an Ethernet driver that
// reaches a command-code PLC with a master scanner in slot 0 and a slave in slot 3; their networks carry nodes with
// the identities of the sample EDS files of the program folder (so a browse shows named devices, and each PLC's
// scanners have the identity of its family's scanner, so the program opens their scan lists); the first master's
// network has a remote-I/O adapter at MAC ID 5 with two racks of sample modules, all running (a serial
// communication module in slot 4, rack 0 slot 3 counted from 0), for the station editor's online work, monitor and
// serial-module download, and an RTU adapter at MAC ID 6 of its EDS file's revision (1.3, the first with the
// Modbus gateway) with two special modules and one gateway station. A driver of interface 5 completes the driver
// list, and two modules answer a module search sent to 127.0.0.1 (when the search's port is taken, the demo goes on
// without them). The command-code master's drive at MAC ID 9 answers one attribute per parameter of its sample EDS
// file, at the parameter's link path, holding the parameter's default.
// The first master holds a scan list of its five nodes (settings and entries in the layout of their writes: a scan
// interval of 10 ms, packet rate 75; each node with the default connection of its EDS file, its sizes and starts in
// bytes, placed first fit in MAC ID order as the Scanner Module Configuration places them), so an upload places them in
// its scan list and the station editor can monitor the adapter. The two adapters carry the sizes they report of their
// configuration: the remote-I/O adapter 62 bytes in and 48 out (its station word and the modules of both racks as
// Auto-Addr lays them out), the RTU adapter 14 and 8 (its points, special modules and gateway station as its Scan IO
// sums them). The command-code master holds the configuration a download of its network leaves: scan interval 10 ms,
// packet rate 75, the starts D1500 (input) and D1000 (output), and its two nodes with the connections of their EDS
// files (the counter cyclic, 8 bytes in and 2 out; the drive polled, 4 and 4), placed one after the other. The
// remote-I/O adapter's stored configuration is the one a download of its scanned and addressed station leaves, so an
// upload in the station editor brings it back. In both PLCs the D registers 1500-1999 and 6037-6164 (the default input
// tables) count up once a second, and in the first PLC also 6537-6786 (the first master's input table, where the
// adapter's modules read), so a module monitor shows live values.
const std::string& DemoConfigText()
{
    static const std::string text = R"({
  "drivers": [
    { "id": 1, "name": "SIM-SYS-1", "commInterface": 1,
      "comInfo": { "PortNumber": 1, "BaudRate": 19200 },
      "plcs": [ { "station": 0, "family": "modbus", "run": true,
        "dMemory": { "counting": [ [1500, 1999], [6037, 6164], [6537, 6786] ] },
        "units": [ 16690,
          { "scanner": { "mode": 0, "macId": 0, "crcSupport": true,
              "identity": { "vendor": 3855, "deviceType": 12, "productCode": 64, "revision": [1, 1],
                            "name": "KMQDNET-LX" },
              "settings": [ 0, 102, 0, 0, 10, 0, 75 ],
              "entries": [
                [ 0, 100, 0, 2, 3, 233, 0, 7, 0, 1, 1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 2, 2 ],
                [ 0, 100, 1, 3, 3, 233, 0, 7, 0, 2, 1, 1, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 1, 0 ],
                [ 0, 100, 2, 5, 15, 15, 0, 12, 48, 16, 1, 1, 2, 0, 0, 0, 0, 4, 0, 2, 62, 48 ],
                [ 0, 100, 3, 6, 15, 15, 0, 12, 48, 0, 1, 3, 2, 0, 0, 0, 0, 66, 0, 50, 14, 8 ],
                [ 0, 100, 4, 7, 3, 234, 0, 6, 0, 1, 1, 1, 4, 1, 0, 80, 0, 0, 0, 0, 0, 0 ] ],
              "nodes": [
                { "mac": 2, "vendor": 1001, "deviceType": 7, "productCode": 1, "revision": [1, 1],
                  "serial": 100002, "name": "EX-IO16 I/O Block", "eds": false, "icon": null },
                { "mac": 3, "vendor": 1001, "deviceType": 7, "productCode": 2, "revision": [1, 1],
                  "serial": 100003, "name": "EX-IN8 Input Block", "eds": false, "icon": null },
                { "mac": 6, "vendor": 3855, "deviceType": 12, "productCode": 12288, "revision": [1, 3],
                  "serial": 100006, "name": "KMQRTU-DNET-LX", "eds": false, "icon": null,
                  "rtuAdapter": {
                    "adapter": { "1": 14, "2": 8, "3": 16, "4": 16, "5": 2, "10": 5, "11": 1, "12": 1 },
                    "modules": { "1": { "1": 2561 }, "2": { "1": 2562 } },
                    "gateway": { "1": { "1": 2, "2": 1, "3": 1 },
                                 "2": { "1": 32769, "2": 1, "3": 1, "10": 256, "11": 2, "30": 512, "31": 1 } } } },
                { "mac": 5, "vendor": 3855, "deviceType": 12, "productCode": 12304, "revision": [1, 1],
                  "serial": 100005, "name": "ZRRTU-DNET-3C", "eds": false, "icon": null,
                  "adapter": { "inputSize": 62, "outputSize": 48, "firmware": 288,
                    "racks": [ { "slots": 8, "power": 1, "modules": [ { "id": 2049, "status": 1 },
                                   { "id": 2050, "status": 1 }, { "id": 4097, "status": 1 },
                                   { "id": 22593, "status": 1 }, { "id": 2049, "status": 1 } ] },
                               { "slots": 4, "power": 1, "modules": [ { "id": 4098, "status": 1 },
                                   { "id": 6145, "status": 1 } ] } ],
                    "stored": {
                      "adapter": { "8": 0, "9": 0, "10": 0, "14": 0, "16": 2, "17": 8, "18": 4, "19": 255, "20": 255,
                                   "21": 255, "22": 255, "23": 255, "24": 255, "25": 1, "26": 1, "27": 0, "28": 0,
                                   "29": 0, "30": 0, "31": 0, "32": 0 },
                      "modules": {
                        "1": { "4": 2049, "5": 0, "7": 0, "10": 256, "12": 2, "13": 0, "14": 0, "41": 1 },
                        "2": { "4": 2050, "5": 0, "7": 0, "10": 256, "12": 0, "13": 2, "14": 0, "42": 1 },
                        "3": { "4": 4097, "5": 1, "7": 0, "10": 256, "12": 8, "13": 0, "14": 0, "41": 2 },
                        "4": { "4": 22593, "5": 2, "7": 0, "10": 256, "12": 0, "13": 0, "14": 0, "43": 6, "44": 20,
                               "45": 2, "46": 20 },
                        "5": { "4": 2049, "5": 0, "7": 0, "10": 256, "12": 2, "13": 0, "14": 0, "41": 26 },
                        "6": { "4": 0 },
                        "7": { "4": 0 },
                        "8": { "4": 0 },
                        "9": { "4": 4098, "5": 1, "7": 0, "10": 256, "12": 0, "13": 4, "14": 0, "42": 22 },
                        "10": { "4": 6145, "5": 2, "7": 0, "10": 256, "12": 8, "13": 0, "14": 0, "41": 27 },
                        "11": { "4": 0 },
                        "12": { "4": 0 } },
                      "params": {
                        "1": { "1": 1, "2": 1 },
                        "2": { "1": 1, "2": 0 },
                        "3": { "1": 18, "2": 0, "3": 10, "4": 0, "5": 0, "6": 16256, "7": 0, "8": 17096, "9": 8230,
                               "10": 0, "11": 8, "12": 0, "13": 402, "14": 0, "15": 0, "16": 0, "17": 15, "18": 0,
                               "19": 1, "20": 0 },
                        "5": { "1": 1, "2": 1 },
                        "9": { "1": 2, "2": 0, "3": 0 },
                        "10": { "1": 2, "2": 1, "3": 0 } } } } },
                { "mac": 7, "vendor": 1002, "deviceType": 6, "productCode": 1, "revision": [1, 1],
                  "serial": 100007, "name": "SSW-PE20 Photo Sensor", "eds": false, "icon": null } ] } },
          { "scanner": { "mode": 1, "macId": 10, "crcSupport": true,
              "identity": { "vendor": 3855, "deviceType": 12, "productCode": 64, "revision": [1, 1],
                            "name": "KMQDNET-LX" },
              "nodes": [
                { "mac": 12, "vendor": 1001, "deviceType": 7, "productCode": 3, "revision": [2, 1],
                  "serial": 100012, "name": "EX-MC4 Multi Block", "eds": false, "icon": null } ] } },
          0, 0, 0, 0, 0 ] } ] },
    { "id": 2, "name": "SIM-ETH-1", "commInterface": 3,
      "netInfo": { "MACAddr": "02:00:00:00:00:01", "EthCardName": "Loopback", "LocalIPAddr": "127.0.0.1" },
      "targets": [ { "ip": "127.0.0.11", "port": 502 } ],
      "plcs": [ { "station": 1, "family": "command", "run": true, "cpuType": 2,
        "dMemory": { "counting": [ [1500, 1999], [6037, 6164] ] },
        "moduleTable": [
          { "scanner": { "mode": 0, "macId": 0, "moduleId": 22721,
              "identity": { "vendor": 3855, "deviceType": 12, "productCode": 66, "revision": [1, 1],
                            "name": "ZR40DNET-3C" },
              "settings": [ 0, 102, 0, 0, 10, 0, 75, 0, 8, 0, 8, 0, 0, 0, 0, 3, 232, 0, 5, 220 ],
              "entries": [
                [ 0, 100, 0, 4, 3, 234, 0, 7, 0, 2, 1, 1, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0, 8, 0, 2, 0, 250, 0, 16, 0, 1, 0, 0 ],
                [ 0, 100, 1, 9, 3, 235, 0, 2, 0, 1, 3, 2, 2, 0, 0, 0, 0, 8, 0, 2, 0, 4, 0, 4,
                  0, 0, 0, 0, 0, 0, 0, 0, 0, 250, 0, 16, 0, 1, 0, 0 ] ],
              "nodes": [
                { "mac": 4, "vendor": 1002, "deviceType": 7, "productCode": 2, "revision": [1, 1],
                  "serial": 200004, "name": "SSW-CNT2 Counter", "eds": false, "icon": null },
                { "mac": 9, "vendor": 1003, "deviceType": 2, "productCode": 1, "revision": [3, 2],
                  "serial": 200009, "name": "DDS-VF40 AC Drive", "eds": false, "icon": null,
                  "attributes": {
                    "15/1/1": [0], "15/2/1": [0, 0], "15/3/1": [0, 0], "15/4/1": [0, 0], "15/5/1": [0, 0],
                    "15/6/1": [0, 0], "15/7/1": [25, 0], "15/8/1": [0, 0], "15/9/1": [0, 0], "15/10/1": [2],
                    "15/11/1": [3], "15/12/1": [0], "15/13/1": [0], "15/14/1": [2], "15/15/1": [0, 0],
                    "15/16/1": [244, 1], "15/17/1": [100, 0], "15/18/1": [100, 0], "15/19/1": [200, 0],
                    "15/20/1": [200, 0], "15/21/1": [0], "15/22/1": [144, 1], "15/23/1": [90, 0],
                    "15/24/1": [50, 0], "15/25/1": [170, 5], "15/26/1": [4], "15/27/1": [0], "15/28/1": [0],
                    "15/29/1": [20, 0], "15/30/1": [1], "15/31/1": [50, 0], "15/32/1": [150, 0],
                    "15/33/1": [250, 0], "15/34/1": [100, 0], "15/35/1": [0], "15/36/1": [50, 0], "15/37/1": [1],
                    "15/38/1": [0], "15/39/1": [32, 3], "15/40/1": [0], "15/41/1": [0], "15/42/1": [0, 0, 0, 0],
                    "15/43/1": [0, 0], "15/44/1": [40, 0] } } ] } },
          16690, 0,
          { "scanner": { "mode": 1, "macId": 20, "moduleId": 22722,
              "identity": { "vendor": 3855, "deviceType": 12, "productCode": 66, "revision": [1, 1],
                            "name": "ZR40DNET-3C" },
              "nodes": [
                { "mac": 21, "vendor": 1001, "deviceType": 7, "productCode": 1, "revision": [1, 1],
                  "serial": 200021, "name": "EX-IO16 I/O Block", "eds": false, "icon": null } ] } },
          0, 0 ] } ] },
    { "id": 3, "name": "SIM-LKB", "commInterface": 5 }
  ],
  "udp": { "optional": true, "listen": "127.0.0.1:20006",
    "modules": [ { "ip": "127.0.0.11", "name": "ZR720-ETH Demo A", "code": 1824 },
                 { "ip": "127.0.0.12", "name": "ZR720-ETH Demo B", "code": 1825 } ] }
})";
    return text;
}

} // namespace kelvor
