// The controls of the customise dialog an adjustable tool bar shows for TB_CUSTOMIZE or a double click.
#pragma once

#define IDC_TBCUSTOMIZE_AVAILABLE 201
#define IDC_TBCUSTOMIZE_CURRENT 202
#define IDC_TBCUSTOMIZE_ADD 203
#define IDC_TBCUSTOMIZE_REMOVE 204
#define IDC_TBCUSTOMIZE_UP 205
#define IDC_TBCUSTOMIZE_DOWN 206
#define IDC_TBCUSTOMIZE_RESET 207
