// The program's resource ids: one name for each, shared by the resource scripts and the code. Grouped by the script
// that holds the resource. The framework's own ids (afx/AfxIds.h: the standard commands, indicators and texts) are
// used by their names there and never given a number here.
#pragma once

// ---- app.rc: the application ----
// The document template's string, the program icon, the menu bar, its keys, and the standard tool bar with its
// bitmap (mainframe.rc).
#define IDR_MAINFRAME 128
#define IDB_SPLASH 240
#define IDC_LINK_CURSOR 28020

#define IDS_VERB_OPEN 26625
#define IDS_VERB_PRINT 26626
#define IDS_VERB_EXPLORE 26627
#define IDS_MAILTO 26645
// A link's failures, reported after a beep.
#define IDS_LINK_ACTION_NONE 26623
#define IDS_LINK_ACTION_USER 26624
#define IDS_LINK_ACTION_EMAIL 26628
#define IDS_LINK_ERROR_UNKNOWN 26629
#define IDS_LINK_ERROR_UNKNOWN_ACTION 26630
#define IDS_LINK_ERROR_ACTION_FAILED 26631
#define IDS_LINK_ERROR_OUT_OF_RESOURCES 26632
#define IDS_LINK_ERROR_PATH_NOT_FOUND 26633
#define IDS_LINK_ERROR_FILE_NOT_FOUND 26634
#define IDS_LINK_ERROR_BAD_FORMAT 26635
#define IDS_LINK_ERROR_ACCESS_DENIED 26636
#define IDS_LINK_ERROR_ASSOC_INCOMPLETE 26637
#define IDS_LINK_ERROR_DDE_BUSY 26638
#define IDS_LINK_ERROR_DDE_FAIL 26639
#define IDS_LINK_ERROR_DDE_TIMEOUT 26640
#define IDS_LINK_ERROR_DLL_NOT_FOUND 26641
#define IDS_LINK_ERROR_NO_ASSOC 26642
#define IDS_LINK_ERROR_OUT_OF_MEMORY 26643
#define IDS_LINK_ERROR_SHARE 26644
#define IDP_SOCKETS_INIT_FAILED 61613
// The shortcut bar's item commands in its context menu.
#define IDS_SCB_REMOVEITEM 26845
#define IDS_SCB_RENAMEITEM 26846

#define IDD_ABOUTBOX 100
#define IDC_WEB_LINK 1171
#define IDC_VERSION 1172

// Commands of the menu bar and the tool bars.
#define ID_EDIT_ADD 32771
#define ID_EDIT_REMOVE 32772
#define ID_NETWORK_ONLINE 32774
#define ID_NETWORK_DOWNLOAD 32775
#define ID_TOOLS_EDS_OPERATION 32778
#define ID_NODE_EDS_OPERATION 32779 // on no menu or bar: the EDS wizard while a node is selected
#define ID_NETWORK_SCANNER_SETTING 32780
#define ID_RESERVED_COMMAND 32781 // on no menu or bar; the view handles it so that it counts as enabled
#define ID_EDIT_PROPERTIES 32785
#define ID_EDIT_PARAMETER 32787
#define ID_SETUP_PC_INTERFACE 32790
#define ID_SETUP_COMMUNICATION 32794
#define ID_VIEW_DEVICE_LIST 32795
#define ID_VIEW_OUTPUT 32797
#define ID_TOOLS_EXPLICIT_MESSAGE 32807
#define ID_NETWORK_UPLOAD 32809
#define ID_VIEW_REFRESH 32812
#define ID_FILE_REPORT 32814
#define ID_EDIT_SELECT_NODES 32816 // Edit > Select All: the program's own, not the framework's ID_EDIT_SELECT_ALL
#define ID_VIEW_STANDARD_TOOLBAR 32821
#define ID_VIEW_NETWORK_TOOLBAR 32822
#define ID_VIEW_STATUSBAR 32823 // the program's own, not the framework's ID_VIEW_STATUS_BAR
#define ID_SETUP_LANGUAGE 32843
#define ID_LANGUAGE_FIRST 28416 // Setup > Language Setting's sub-menu: one id a language, to 28671
#define ID_LANGUAGE_LAST 28671
#define ID_SETUP_ETHERNET 32852
#define ID_NETWORK_SCAN 32904
#define ID_NETWORK_UNAVAILABLE1 32908 // the network tool bar's last two buttons: no command stands behind them
#define ID_NETWORK_UNAVAILABLE2 32909
#define ID_HELP_REVISION_HISTORY 32914

// ---- mainframe.rc: the main window ----
#define IDR_NETWORK_TOOLBAR 170 // tool bar and bitmap

// The standard tool bar's pictures.
#define IDI_SAVE 311
#define IDI_CUT 312
#define IDI_NEW 313
#define IDI_OPEN 314
#define IDI_PASTE 317
#define IDI_PRINT 318
#define IDI_ABOUT 319
#define IDI_COPY 320
#define IDI_PRINT_SETUP 346
#define IDI_SAVE_AS 347
#define IDI_PRINT_PREVIEW 353
#define IDI_DEVICE_LIST 354
#define IDI_OUTPUT 355
// The network tool bar's pictures.
#define IDI_DOWNLOAD 322
#define IDI_ADD 325
#define IDI_REMOVE 327
#define IDI_UPLOAD 329
#define IDI_EDS_OPERATION 356
#define IDI_REFRESH 357
#define IDI_SCANNER_SETTING 358
#define IDI_REPORT 359
#define IDI_EXPLICIT_MESSAGE 360
#define IDI_ONLINE 361
#define IDI_COMMUNICATION 362
#define IDI_SCAN 469
// The lists' pictures.
#define IDI_CATALOG_FOLDER 130 // the Project List's root and the Device List's folders
#define IDI_DEVICE_TAB 131
#define IDI_OUTPUT_MESSAGE 164
#define IDI_PROJECT_TAB 471

// The status bar's panes (the texts of the first two set their widths) and their texts.
#define ID_INDICATOR_CHANNEL 61448
#define ID_INDICATOR_TARGET 61450
#define ID_INDICATOR_STATE 61451
#define IDS_SYSTEM_CHANNEL 61558
#define IDS_ONLINE 61560
#define IDS_OFFLINE 61561
#define IDS_ETHERNET_CHANNEL 61611

#define IDS_OUTPUT_TIME 61552
#define IDS_OUTPUT_CODE 61553
#define IDS_OUTPUT_DESCRIPTION 61554
#define IDS_PROJECT_LIST 61646
#define IDS_FILE_NOT_FOUND 40208
#define IDS_SAVE_CHANGES 61690

// Texts of the frame that have no id of the design's own.
#define IDS_BAR_DEVICE 40900
#define IDS_BAR_OUTPUT 40901
#define IDS_TAB_PROJECT 40902
#define IDS_TAB_DEVICE 40903
#define IDS_TAB_PROJECT_SC 40904 // simplified Chinese
#define IDS_TAB_DEVICE_SC 40905
#define IDS_TAB_PROJECT_TC 40906 // traditional Chinese
#define IDS_TAB_DEVICE_TC 40907
#define IDS_REVISION 40908

// Windows of the frame.
#define IDC_BAR_DEVICE 123
#define IDC_BAR_OUTPUT 124
#define IDC_TREE_DEVICES 61447
#define IDC_LIST_OUTPUT 61602
#define IDC_TAB_LISTS 61644
#define IDC_TREE_PROJECT 61645
#define IDC_NAME_EDIT 61647 // the canvas's in-place name edit

// ---- veltrane.rc, document.rc, canvas.rc, catalog.rc, placement.rc: texts of the document and the canvas ----
#define IDS_CANNOT_OPEN_FILE 40000
#define IDS_PRINTER_DC_FAILED 40027 // print.rc
#define IDS_LANGUAGE_RESTART 61452 // print.rc: Setup > Language Setting
#define IDS_RACK 40066
#define IDS_SLOT 40165
#define IDS_NETWORK_FULL 61453
#define IDS_NODE_NUMBER_INVALID 61464
#define IDS_ICON_CONFIG_OPEN_FAILED 61484
#define IDS_ICON_CONFIG_CHANGED 61485
#define IDS_NODE_ADDRESS 61544
#define IDS_UNIT_ID 61547
#define IDS_MASTER 61615
#define IDS_SLAVE 61616
#define IDS_UNKNOWN 61652
#define IDS_START_ADDRESSES 61676
#define IDS_DEVICE_LIST 61680
#define IDS_DEVICE_TYPE 61681
#define IDS_VENDOR 61682

// ---- projectlist.rc: the Project List's menu ----
#define IDR_PROJECT_MENU 446
#define ID_PROJECT_ADD 32898
#define ID_PROJECT_DELETE 32899
#define ID_PROJECT_COPY 32901
#define ID_PROJECT_PASTE 32902
#define ID_PROJECT_PROPERTIES 32903
#define ID_PROJECT_UPDATE 32910
#define ID_PROJECT_DOWNLOAD 32911
#define ID_PROJECT_UPLOAD 32912

// ---- networkprops.rc: the network Properties dialog and the PROJECT commands' boxes ----
#define IDD_NETWORK_PROPERTIES 456
#define IDC_NODE_ID 1389
#define IDC_SLOT 1390
#define IDC_RACK 1391
#define IDC_MODE 1393
#define IDC_MODULE 1394
#define IDC_UNIT 1395
#define IDC_RACK_LABEL 1396
#define IDC_SLOT_LABEL 1397
#define IDC_UNIT_LABEL 1398
#define IDC_MODE_LABEL 1399
#define IDC_MODULE_LABEL 1402
#define IDC_NODE_ID_LABEL 1403

#define IDS_DELETE_QUESTION 40041
#define IDS_RACK_SLOT_CONFLICT 61650
#define IDS_PASTE_QUESTION 61651
#define IDS_UNIT_CONFLICT 61654

// ---- hostimport.rc: the host import's address check ----
// Each text of the modular family is followed by the small family's (unit instead of rack and slot).
#define IDS_HOST_MISMATCH 61661
#define IDS_HOST_ADDRESSES_DIFFER 61662
#define IDS_OWN_BLOCKS 61663
#define IDS_OWN_BLOCKS_UNIT 61664
#define IDS_INPUT_INPUT 61665
#define IDS_INPUT_OUTPUT 61666
#define IDS_OUTPUT_INPUT 61667
#define IDS_OUTPUT_OUTPUT 61668
#define IDS_INPUT_INPUT_UNIT 61669
#define IDS_INPUT_OUTPUT_UNIT 61670
#define IDS_OUTPUT_INPUT_UNIT 61671
#define IDS_OUTPUT_OUTPUT_UNIT 61672
#define IDS_ADDRESS_CONFLICT 61673
#define IDS_NO_START 61900
#define IDS_NO_START_UNIT 61901

// ---- nodecommands.rc: the node commands and the Node Configuration dialog ----
#define IDS_DEVICE_ADDRESS 61458
#define IDS_ADDRESS_INVALID 61459
#define IDS_ADDRESS_USED 61460
#define IDS_NO_NODE_SELECTED 61465
#define IDS_COS_OUT_SIZE_INVALID 61601

#define IDD_NODE_CONFIG 132
#define IDC_ADDRESS 1000
#define IDC_VENDOR_ID 1001
#define IDC_DEVICE_TYPE 1002
#define IDC_PRODUCT_CODE 1003
#define IDC_MAJOR_REV 1004
#define IDC_MINOR_REV 1005
#define IDC_POLL_IN_SIZE 1007
#define IDC_POLL_OUT_SIZE 1009
#define IDC_NAME 1010
#define IDC_STROBE_IN_SIZE 1011
#define IDC_STROBED 1057
#define IDC_POLLED 1058
#define IDC_COS_CYCLIC 1060
#define IDC_COS 1061
#define IDC_CYCLIC 1062
#define IDC_COS_IN_SIZE 1063
#define IDC_COS_OUT_SIZE 1064
#define IDC_HEARTBEAT 1065
#define IDC_ACK_TIMEOUT 1066
#define IDC_INHIBIT_TIME 1067
#define IDC_TIMING_LABEL 1068
#define IDC_IO_CONFIGURE 1101
#define IDC_KEY_VENDOR 1154
#define IDC_KEY_DEVICE_TYPE 1155
#define IDC_KEY_PRODUCT_CODE 1156
#define IDC_KEY_MAJOR_REV 1157
#define IDC_KEY_MINOR_REV 1158

// ---- canvasmouse.rc: the canvas's right-click menu and the double click's question ----
#define IDR_CANVAS_MENU 153
#define IDS_KEY_PARAMETERS_DIFFER 61675
#define IDS_UPDATE_QUESTION 61677

// ---- canvascommands.rc: the canvas commands' dialogs ----
#define IDD_PARAM_EDIT 154

// ---- report.rc: the Generate Report dialog and the report's messages ----
#define IDD_GENERATE_REPORT IDI_CATALOG_FOLDER // dialog 130 carries the folder icon's number
#define IDC_REPORT_DETAILED IDC_ADDRESS        // 1000, the radio group's first button
#define IDC_REPORT_BRIEF IDC_VENDOR_ID         // 1001
#define IDS_REPORT_EDS_MISSING 41200
#define IDS_REPORT_NO_SPREADSHEET 41201

// ---- output.rc: the Message Output window's line dialog and the Warning confirmation ----
#define IDD_ERROR_MESSAGE_INFO 351
#define IDC_CODE 1080
#define IDC_DESCRIPTION 1168
#define IDC_ACTION 1169
#define IDC_TIME 1170

#define IDD_WARNING 163
#define IDC_LINE1 1044
#define IDC_LINE2 1045

#define IDS_PLC_IN_RUN_MODE 61555
#define IDS_AFFECT_PLC_STATE 61556
#define IDS_SCAN_CLEARS_SETTINGS 61566
#define IDS_CONTINUE_QUESTION 61567
#define IDS_RTU_RESET_WARNING 61583

// ---- scanlist.rc: the scan list's placement ----
#define IDS_POLL_SIZE_TOO_LARGE 40036
#define IDS_ADDRESS_OUT_OF_SCOPE 40209
#define IDS_INPUT_TABLE_FULL 61478
#define IDS_OUTPUT_TABLE_FULL 61479
#define IDS_SCAN_LIST_RANGES_INVALID 40960 // the program's own: stored ranges that cannot be kept

// ---- online.rc: communication errors, the online progress dialog and the module selection ----
// The communication manager's error replies, by the code in byte 3 (1-11; any other is unknown).
#define IDS_MGR_NOT_SUPPORTED 40048
#define IDS_MGR_DRIVER_ID 40049
#define IDS_MGR_HANDSHAKE_TIMEOUT 40050
#define IDS_MGR_COMM_TIMEOUT 40051
#define IDS_MGR_AUTODETECT_FAILED 40052
#define IDS_MGR_PORT_OPEN_FAILED 40053
#define IDS_MGR_IP_INCORRECT 40054
#define IDS_MGR_DUPLICATE_SEND 40055
#define IDS_MGR_DRIVER_STOPPED 40056
#define IDS_MGR_DRIVER_ERROR 40057
#define IDS_MGR_SOCKET_502 40058
#define IDS_MGR_UNKNOWN_ERROR 40059
// Message Output lines of online operations (codes 103, 104, 107, 108, 109).
#define IDS_NO_NETWORK_RESPONSE 61455
#define IDS_NO_MPU_RESPONSE 61456
#define IDS_MPU_UNSUPPORTED 61461
#define IDS_ONLINE_MODE_FAILED 61462
#define IDS_DOWNLOAD_FAILED 61463
#define IDS_COMMUNICATION_ERROR 40166
#define IDS_COMMAND_UNDEFINED 40177
// The PLC's error texts of the command-code family (40166 and 40177 above complete the table).
#define IDS_PLC_PACKET_TOO_LONG 40178
#define IDS_PLC_PACKET_TOO_SHORT 40179
#define IDS_PLC_PACKET_FORM 40180
#define IDS_PLC_BYTE_LENGTH 40181
#define IDS_PLC_CHECKSUM 40182
#define IDS_PLC_TIMEOUT 40183
#define IDS_PLC_BID_RANGE 40184
#define IDS_PLC_SID_RANGE 40185
#define IDS_PLC_ACTION_TYPE 40186
#define IDS_PLC_MODULE_RUNNING 40187
#define IDS_PLC_DATA_AREA 40188
#define IDS_PLC_BEGIN_ADDRESS 40189
#define IDS_PLC_WORD_COUNT 40190
#define IDS_PLC_DATA 40191
#define IDS_PLC_IO_NOT_CONFIGURED 40192
#define IDS_PLC_IO_MISSING 40193
#define IDS_PLC_CLEAR_LOG_FAILED 40194
#define IDS_PLC_COPROCESSOR_ACCESS 40195
#define IDS_PLC_IO_ACCESS 40196
#define IDS_PLC_IO_MISMATCH 40197
#define IDS_PLC_IO_READ_WRONG 40198
#define IDS_PLC_IO_FAULTY 40199
#define IDS_PLC_IO_SETTING_MISSING 40200
#define IDS_PLC_MAIN_PROCESSOR 40201
#define IDS_PLC_COPROCESSOR 40202
#define IDS_PLC_IO_COMM 40203
#define IDS_PLC_RACK_COUNT 40204
#define IDS_PLC_RACK_COMM 40205
#define IDS_PLC_NIO_COUNT 40206
// The online engine's boxes and questions.
#define IDS_COMMUNICATION_FAILED 40029
#define IDS_NO_SCANNER_RESPONSE_BOX 61470
#define IDS_SCANNER_ONLINE_REFUSED 61471 // followed by the scanner's code
#define IDS_NO_MPU_RESPONSE_BOX 61477
#define IDS_PLC_IS_MODULAR 61648
#define IDS_PLC_IS_NOT_MODULAR 61649
#define IDS_NO_SCANNER_FOUND 40990 // the program's own: going online found no scanner unit (line code 110)

#define IDD_ONLINE_PROGRESS 134
#define IDC_PROGRESS_BAR IDC_POLL_OUT_SIZE // control 1009
#define IDC_PROGRESS_TEXT IDC_NAME         // control 1010
#define IDS_SCANNING_MODULES 40062
#define IDS_BROWSING_NODE 61532
#define IDS_BROWSE_COMPLETED 61533
#define IDS_DOWNLOAD_COMPLETED 61535
#define IDS_DOWNLOAD_NODE 61536
#define IDS_TO_SCANNER 61537
#define IDS_UPLOAD_NODE 61539
#define IDS_FROM_SCANNER 61540
#define IDS_UPLOAD_COMPLETED 61541

#define IDD_SELECT_MODULES 460
#define IDC_SELECT_LABEL 1401
#define IDC_SELECT_ALL IDC_KEY_VENDOR // control 1154
#define IDC_MODULE_LIST 1244
#define IDS_NAME 40068
#define IDS_MODE 61549
#define IDS_DOWNLOAD 61643
#define IDS_SELECT_MODULES 61657
#define IDS_SELECT_MODULES_TO 61658
#define IDS_UPLOAD 61659
#define IDS_SELECT 61660

// The online operation commands and the Modbus-code family's transfers.
#define IDS_START_BROWSE 61542
#define IDS_GET_RUN_STOP 61543
#define IDS_BACK_TO_RUN 61557
#define IDS_DOWNLOAD_FAILED_BOX 61498
#define IDS_IO_SIZE_TOO_LARGE 40991 // the program's own: a network whose node sizes a scanner cannot hold (code 109)
#define IDS_DOWNLOAD_STOPPED 40992  // the program's own: a download stopped part-way (code 109)

// The command-code family's transfers.
#define IDS_UPLOAD_ADDRESS_DIFFERS 61691
#define IDS_IO_SIZE_TOO_LARGE_COMMAND 40997 // the program's own: as IDS_IO_SIZE_TOO_LARGE with this family's widths

// ---- scanner.rc: the Scanner Setting dialog and the scan interval calculation ----
#define IDD_SCANNER_SETTING 150
#define IDC_MASTER_MODE 1012
#define IDC_SLAVE_MODE 1013
#define IDC_SCAN_INTERVAL 1014
#define IDC_PACKET_RATE 1015
#define IDC_STROBE_TX_SIZE 1016
#define IDC_POLLED_OUTPUT_SIZE 1017
#define IDC_POLLED_INPUT_SIZE 1018
#define IDC_COS_MODE 1019
#define IDC_CYCLIC_MODE 1020
#define IDC_COS_TX_SIZE 1021
#define IDC_COS_RX_SIZE 1022
#define IDC_BAUDRATE 1182
#define IDC_SLAVE_OUT_DEVICE 1194
#define IDC_SLAVE_IN_DEVICE 1195
#define IDC_SLAVE_IN_START 1196
#define IDC_SLAVE_OUT_START 1197
#define IDC_CALCULATE 1405
#define IDC_EXT_BAUD_ENABLE IDC_KEY_VENDOR // check box 1154 carries the key check's number

#define IDD_SCAN_INTERVAL 475
#define IDC_SCAN_TIME 1081
#define IDC_TOTAL_INPUT 1407
#define IDC_TOTAL_OUTPUT IDC_CODE // edit 1080 carries the error line's code number

// ---- controls.rc: the folder picker's child template (loaded by its name) and its message ----
#define IDC_FOLDER_NAME_LABEL IDC_VENDOR_ID // 1001: the template's ids are the numbers of other dialogs' too
#define IDC_MRU_COMBO IDC_DEVICE_TYPE       // 1002
#define IDC_FOLDER_OK IDC_PRODUCT_CODE      // 1003
#define IDS_FOLDER_NOT_ACCESSIBLE_HEAD 61495
#define IDS_FOLDER_NOT_ACCESSIBLE_TAIL 61500
#define IDD_SERIAL_PORT_SETTING 160 // the kit's Serial Port Setting dialog, opened by nothing in the program
#define IDC_SERIAL_PORT 1034
#define IDC_SERIAL_DATA_BITS 1036
#define IDC_SERIAL_BAUD 1037
#define IDC_SERIAL_STOP_BIT 1038
#define IDC_SERIAL_PARITY 1039
#define IDC_SERIAL_MODE 1040
#define IDC_SERIAL_ADDRESS 1043


// ---- scanner.rc: the Scanner Module Configuration dialog ----
#define IDD_SCANNER_MODULE_CONFIG 133
#define IDS_NODE_NAME 61545
#define IDS_DEVICE_IMAGE 61546
#define IDS_REGISTER 61597
#define IDC_SCAN_LIST 1006
#define IDC_UNIT_ID 1069
#define IDC_UNIT_ID_SPIN 1070
#define IDC_START_OUTPUT_TYPE IDC_SLAVE_OUT_DEVICE // 1194
#define IDC_START_INPUT_TYPE IDC_SLAVE_IN_DEVICE // 1195
#define IDC_START_OUTPUT IDC_SLAVE_IN_START // 1196
#define IDC_START_INPUT IDC_SLAVE_OUT_START // 1197
// Numbers the Node Configuration dialog names too.
#define IDC_OUTPUT_TABLE IDC_DEVICE_TYPE // 1002
#define IDC_AVAILABLE_NODES IDC_PRODUCT_CODE // 1003
#define IDC_ADD_NODES IDC_MAJOR_REV // 1004
#define IDC_INPUT_TABLE IDC_MINOR_REV // 1005
#define IDC_REMOVE_NODES IDC_POLL_IN_SIZE // 1007
#define IDC_MANUAL_ALLOCATION IDC_KEY_VENDOR // 1154

// ---- scanner.rc: the Manual Address dialog ----
#define IDD_MANUAL_ADDRESS 483
#define IDC_FREE_INPUT_RANGE 1412
#define IDC_FREE_OUTPUT_RANGE 1413
#define IDC_NODE_MAP_LIST 1416
#define IDC_AVAILABILITY_NOTE 1417
#define IDC_NODE_MAP_EDIT ID_EDIT_SELECT_NODES // 32816: the in-place edit carries the Edit menu command's number
#define IDS_INPUT_ADDRESS 32905
#define IDS_OUTPUT_ADDRESS 32906
#define IDS_ADDRESS_FORMAT 32907
#define IDS_AVAILABLE_ADDRESSES 40210
#define IDS_MASTER_ADDRESSES_TAKEN 40211

#define IDS_CANNOT_CONNECT_MANAGER 40174
#define IDD_COMM_SETTING 375
#define IDC_DRIVER_COMBO IDC_SLAVE_IN_START // 1196: the Scanner Setting dialog's number
#define IDC_IP_COMBO IDC_SLAVE_OUT_START // 1197
#define IDC_STATION_EDIT 1203
#define IDC_STATION_LABEL 1307
#define IDC_IP_LABEL 1387

// ---- edswizard.rc: the EDS wizard's pages, their side picture and headlines ----
#define IDB_EDS_WIZARD 257
#define IDD_EDS_SEL_FILE 102
#define IDD_EDS_SEL_ICON 236
#define IDD_EDS_SEL_OPER 237
#define IDD_EDS_FILE_ICON_CONFIRM 238
#define IDD_EDS_SEL_MULTI_ICON 239
#define IDD_EDS_UNINSTALL IDB_SPLASH // dialog 240 shares its number with the splash bitmap
#define IDD_EDS_UNINSTALL_CONFIRM 241
#define IDD_EDS_CHANGE_ICON 242
#define IDD_EDS_CHANGE_ICON_CONFIRM 243

#define IDS_EDS_TITLE_OPERATION 61517
#define IDS_EDS_TITLE_CHANGE_CONFIRM 61518
#define IDS_EDS_TITLE_SPECIFY_ICONS 61519
#define IDS_EDS_TITLE_FILE_CONFIRM 61520
#define IDS_EDS_TITLE_SELECT_FILE 61521
#define IDS_EDS_TITLE_SELECT_ICON 61522
#define IDS_EDS_TITLE_UNINSTALL_CONFIRM 61523
#define IDS_EDS_TITLE_UNINSTALL 61524

#define IDC_EDS_ICON_LIST 1048
#define IDC_EDS_INSTALL 1076
#define IDC_EDS_UNINSTALL 1077
#define IDC_EDS_CHANGE_ICON 1078
#define IDC_EDS_SINGLE_FILE IDC_EDS_CHANGE_ICON // radio 1078 of the Select EDS File page
#define IDC_EDS_SOURCE_PATH 1079
#define IDC_EDS_FOLDER IDC_CODE // radio 1080
#define IDC_EDS_BROWSE IDC_SCAN_TIME // button 1081
#define IDC_EDS_VENDOR_NAME IDC_SCAN_TIME // static 1081 of the confirmation page
#define IDC_EDS_PRODUCT_NAME 1082
#define IDC_EDS_MULTI_ICON_GRID 1083
#define IDC_EDS_UNINSTALL_GRID 1085
#define IDC_EDS_ICON_PICTURE 1088
#define IDC_EDS_COUNT_LINE 1090
#define IDC_EDS_UNINSTALL_LIST 1091
#define IDC_EDS_ICON_GRID 1092
#define IDC_EDS_ICON_CONFIRM_LIST 1093
#define IDC_EDS_FIND_DEVICE 1094
#define IDC_EDS_TITLE_OPERATION IDC_KEY_DEVICE_TYPE // 1155
#define IDC_EDS_TITLE_CHANGE_CONFIRM IDC_KEY_PRODUCT_CODE // 1156
#define IDC_EDS_TITLE_CHANGE_ICON IDC_KEY_MAJOR_REV // 1157
#define IDC_EDS_TITLE_FILE_CONFIRM 1159
#define IDC_EDS_TITLE_SELECT_FILE 1160
#define IDC_EDS_TITLE_SELECT_ICON 1161
#define IDC_EDS_TITLE_MULTI_ICON 1162
#define IDC_EDS_TITLE_UNINSTALL_CONFIRM 1163
#define IDC_EDS_TITLE_UNINSTALL 1164

// ---- params.rc: the parameter table of the Parameters Edit dialog ----
#define IDS_READ_EDS_FAILED 61481

// ---- rtu.rc: the RTU adapter's special modules, setup and digital points ----
#define IDD_RTU_CONFIG 266
#define IDD_RTU_IO_SETUP 271
#define IDD_SPECIAL_MODULE_CONFIG 272
#define IDD_DIGITAL_POINTS 476

#define IDS_RTU_INPUT_LINKS_LIMIT 61486
#define IDS_RTU_OUTPUT_LINKS_LIMIT 61487
#define IDS_RTU_LINK_LENGTH_LIMIT 61488
#define IDS_RTU_DIAG_INTERVAL_RANGE 61489
#define IDS_RTU_LINK_LENGTH_RANGE 61930 // ours: lengths below 1 are refused too

// Special Module Configuration (272). The links' combos and edits run in link order.
#define IDC_RTU_INPUT_LINK1 1126
#define IDC_RTU_INPUT_LENGTH1 1127
#define IDC_RTU_MODEL_NAME 1128
#define IDC_RTU_INPUT_LENGTH2 1129
#define IDC_RTU_WORK_MODE 1130
#define IDC_RTU_INPUT_LENGTH3 1131
#define IDC_RTU_INPUT_LINK_NUMBER 1132
#define IDC_RTU_INPUT_LENGTH4 1133
#define IDC_RTU_OUTPUT_LINK_NUMBER 1134
#define IDC_RTU_INPUT_LENGTH5 1135
#define IDC_RTU_INPUT_DATA_LENGTH 1136
#define IDC_RTU_INPUT_LENGTH6 1137
#define IDC_RTU_OUTPUT_DATA_LENGTH 1138
#define IDC_RTU_INPUT_LENGTH7 1139
#define IDC_RTU_INPUT_LENGTH8 1141
#define IDC_RTU_INPUT_LINK2 1142
#define IDC_RTU_INPUT_LINK3 1143
#define IDC_RTU_INPUT_LINK4 1144
#define IDC_RTU_INPUT_LINK5 1145
#define IDC_RTU_INPUT_LINK6 1146
#define IDC_RTU_INPUT_LINK7 1147
#define IDC_RTU_INPUT_LINK8 1148
#define IDC_RTU_OUTPUT_LINK1 1165
#define IDC_RTU_OUTPUT_LENGTH1 1166
#define IDC_RTU_OUTPUT_LENGTH2 1167
#define IDC_RTU_OUTPUT_LENGTH3 IDC_DESCRIPTION // edit 1168
#define IDC_RTU_OUTPUT_LENGTH4 IDC_ACTION // edit 1169
#define IDC_RTU_OUTPUT_LENGTH5 IDC_TIME // edit 1170
#define IDC_RTU_OUTPUT_LENGTH6 IDC_WEB_LINK // edit 1171
#define IDC_RTU_OUTPUT_LENGTH7 IDC_VERSION // edit 1172
#define IDC_RTU_OUTPUT_LENGTH8 1173
#define IDC_RTU_OUTPUT_LINK2 1174
#define IDC_RTU_OUTPUT_LINK3 1175
#define IDC_RTU_OUTPUT_LINK4 1176
#define IDC_RTU_OUTPUT_LINK5 1177
#define IDC_RTU_OUTPUT_LINK6 1178
#define IDC_RTU_OUTPUT_LINK7 1179
#define IDC_RTU_OUTPUT_LINK8 1180

// RTU Setup (271).
#define IDC_RTU_INPUT_IO_LENGTH 1116
#define IDC_RTU_OUTPUT_IO_LENGTH 1117
#define IDC_RTU_DI_POINTS 1118
#define IDC_RTU_DO_POINTS 1119
#define IDC_RTU_SPECIAL_MODULES 1120
#define IDC_RTU_DIAG_INTERVAL 1121
#define IDC_RTU_OFFLINE_TREATMENT 1124
#define IDC_RTU_ERROR_TREATMENT 1125
#define IDC_RTU_CONTROL_STATUS_WORDS IDC_RTU_INPUT_LINK6 // check box 1146

// Digital Input/Output Points (476).
#define IDC_RTU_DIGITAL_INPUTS IDC_SCAN_TIME // edit 1081
#define IDC_RTU_DIGITAL_OUTPUTS IDC_EDS_PRODUCT_NAME // edit 1082

// ---- rtu.rc: the Modbus gateway and the RTU IO mapping ----
#define IDD_RTU_IO_MAPPING 279
#define IDD_MODBUS_GATEWAY 371

#define IDS_IOMAP_ID 61562
#define IDS_IOMAP_DESCRIPTION 61563
#define IDS_IOMAP_WORD 61564
#define IDS_IOMAP_BYTE 61565
#define IDS_GATEWAY_READ_LINK 61619
#define IDS_GATEWAY_WRITE_LINK 61620
#define IDS_GATEWAY_LENGTH 61621
#define IDS_GATEWAY_LINK_TOTAL 61625
#define IDS_GATEWAY_LENGTH_RANGE 61626
#define IDS_GATEWAY_ADDRESS_INVALID 61931 // ours: an address of other characters than hexadecimal digits
#define IDS_GATEWAY_LENGTH_INVALID 61932 // ours: a length of other characters than decimal digits

// Modbus Gateway Setup (371); its link editor is created at run time inside the link list.
#define IDC_GATEWAY_READ_COUNT IDC_CODE // edit 1080
#define IDC_GATEWAY_WRITE_COUNT IDC_SCAN_TIME // edit 1081
#define IDC_GATEWAY_ENABLE IDC_KEY_VENDOR // check box 1154
#define IDC_GATEWAY_STATIONS 1185
#define IDC_GATEWAY_LINKS 1186
#define IDC_GATEWAY_MODE 1187
#define IDC_GATEWAY_STOP_BITS 1188
#define IDC_GATEWAY_PARITY 1189
#define IDC_GATEWAY_DATA_BITS 1190
#define IDC_GATEWAY_BAUD_RATE 1191
#define IDC_GATEWAY_STATION_ID 1192
#define IDC_GATEWAY_NAME 1193
#define IDC_GATEWAY_LINK_EDIT 61617

// RTU IO Mapping (279).
#define IDC_RTU_INPUT_MAPPING IDC_RTU_INPUT_LINK8 // list 1148
#define IDC_RTU_OUTPUT_MAPPING 1149
#define IDC_RTU_EXPORT_FILE 1150

// Explicit messages: the Send Explicit Message dialog's field errors and its link failure.
#define IDS_MAC_ID_INVALID 61490
#define IDS_SERVICE_CODE_INVALID 61491
#define IDS_CLASS_ID_INVALID 61492
#define IDS_INSTANCE_ID_INVALID 61493
#define IDS_SERVICE_DATA_INVALID 61494
#define IDS_EXPLICIT_LINK_FAILED 61496
#define IDS_EXPLICIT_ERROR_CODE 40993
#define IDS_EXPLICIT_FINISHED 40994
// Send Explicit Message (179).
#define IDD_EXPLICIT_MESSAGE 179
#define IDC_EXPLICIT_MAC_ID 1049
#define IDC_EXPLICIT_SERVICE 1050
#define IDC_EXPLICIT_CLASS 1051
#define IDC_EXPLICIT_DATA_SIZE 1052
#define IDC_EXPLICIT_INSTANCE 1053
#define IDC_EXPLICIT_DATA 1054
#define IDC_EXPLICIT_RESPONSE 1055
#define IDC_EXPLICIT_SEND 1056
#define IDC_EXPLICIT_ATTRIBUTE 1075
#define IDC_EXPLICIT_ATTRIBUTE_ID 1410

// ---- remoteio.rc: the station editor, its tab pages and the dialogs it owns ----
#define IDS_UNDEFINED 40060
#define IDS_STATION_SLOT 40067
#define IDS_ERROR_CODE 40069
#define IDS_STATUS 40070
#define IDS_DESCRIPTION 40095
#define IDS_INPUT 40096
#define IDS_OUTPUT 40097
#define IDS_COMMENT 40098
#define IDS_START_MONITOR 40170
#define IDS_STOP_MONITOR 40171
#define IDS_FIRMWARE 61692
#define IDS_SCM_TX_PACKET_TOO_LONG 40014
#define IDS_SCM_RX_PACKET_TOO_LONG 40015
#define IDS_SCM_GROUPS_TOO_LONG 40016
#define IDS_STATION_FILE_NOT_WRITTEN 61951 // ours: the work file after a commit or an upload
#define IDS_MODULE_DOWNLOAD_TOO_LARGE 61952 // ours: more parameter words than the adapter's attributes hold
#define IDS_SCM_OBJECT_TOO_LONG 61953 // ours: a serial-module object beyond attribute 254
#define IDC_STATION_MODULE_DRAG 244 // cursor
#define IDC_STATION_RACK_DRAG 391 // cursor
#define IDI_STATION_MISSING_MODULE 477 // status image 1: a configured module the adapter did not report
#define IDI_STATION_OTHER_MODULE 478 // status image 0: the adapter reported another module
#define IDI_STATION_FOUND_MODULE 481 // status image 2: a module reported in an empty slot
// ZRRTU-DNET Configuration (377); its status list is IDC_MODULE_LIST (1244).
#define IDD_REMOTE_IO_CONFIG 377
#define IDC_STATION_RACK_INFO_LIST 1222
#define IDC_STATION_SCROLL 1223
#define IDC_STATION_TABS 1267
#define IDC_STATION_RULE 1281
#define IDC_STATION_SCAN 1282
#define IDC_STATION_UPLOAD 1283
#define IDC_STATION_DOWNLOAD 1284
#define IDC_STATION_CLEAR_CONFIG 1285
#define IDC_STATION_RESET 1286
#define IDC_STATION_MONITOR 1287
#define IDC_STATION_PANEL_TOGGLE 1288
#define IDC_STATION_AUTO_ADDR 1361
#define IDC_STATION_CLEAR_ADDR 1362
#define IDC_STATION_DOWNLOAD_SCM 1368
#define IDC_STATION_ACTIVITY 1386
// Rack Information (431) and I/O mapping (432) pages.
#define IDD_RACK_INFO_PAGE 431
#define IDD_IO_MAPPING_PAGE 432
#define IDC_RACK_INFO_TITLE 1238
#define IDC_IO_MAPPING_LIST 1297
// The dialogs the editor owns: adapter setup (406), Module Configuration (410), Monitor (418), serial-module
// download information (442).
#define IDD_STATION_ADAPTER_SETUP 406
#define IDD_MODULE_CONFIG 410
#define IDD_MODULE_MONITOR 418
#define IDD_SCM_DOWNLOAD_INFO 442
// The station picture's popup menu (445) and its commands; its texts; the serial module's place.
#define IDR_STATION_POPUP 445
#define ID_STATION_RUN 4405
#define ID_STATION_STOP 4406
#define ID_STATION_CUT 32877
#define ID_STATION_COPY 32878
#define ID_STATION_PASTE 32879
#define ID_STATION_DELETE 32880
#define ID_STATION_SERIAL_CONFIG 32892
#define ID_STATION_ADD 32893
#define ID_STATION_CHANGE 32894
#define ID_STATION_UPDATE 32913
#define IDS_STATION_RUN 40075
#define IDS_STATION_STOP 40076
#define IDS_STATION_ADD 40078
#define IDS_STATION_CHANGE 40080
#define IDS_STATION_CUT 40084
#define IDS_STATION_COPY 40085
#define IDS_STATION_PASTE 40086
#define IDS_STATION_DELETE 40087
#define IDS_STATION_SERIAL_CONFIG 40088
#define IDS_SCM_MASTER_RACK_ONLY 40167
#define IDS_STATION_UPDATE 61683
// The station editor's rack and module commands: menu 390 and its items, the run commands, the Select Module
// dialog (389) and the questions.
#define IDR_STATION_MENU 390
#define ID_STATION_CHANGE_RACK 32870
#define ID_STATION_REMOVE_MODULE 32872
#define ID_STATION_ADD_MODULE 32873
#define ID_STATION_REMOVE_RACK 32874
#define ID_STATION_CHANGE_MODULE 32875
#define ID_STATION_ADD_RACK 32881
#define ID_STATION_ADAPTER_RUN1 4400
#define ID_STATION_ADAPTER_RUN4 4403
#define ID_STATION_MODULE_RUN0 4407
#define IDS_MODULES_DELETED_QUESTION 40002
#define IDS_MODULE_OVERWRITE_QUESTION 40003
#define IDS_MODULE_ABNORMAL_QUESTION 61678
#define IDS_RACK_DIFFERENT_QUESTION 61679
#define IDS_STATION_LAYOUT_FULL 61954 // our own text; 40168 is the upload error's
// The station editor's request machine: the time-out and the serial-module write's error response.
#define IDS_STATION_COMM_TIMEOUT 40001
#define IDS_SCM_DOWNLOAD_ERROR 40169
// The station editor's online sequences: the commands, the questions, the progress texts and the Progress dialog.
#define ID_STATION_ONLINE_UPLOAD 32860
#define ID_STATION_ONLINE_DOWNLOAD 32861
#define ID_STATION_ONLINE_SCAN 32862
#define ID_STATION_ONLINE_SET_DEFAULT 32890
#define ID_STATION_ONLINE_RESET 32891
#define IDS_SCM_NO_MASTER 40004
#define IDS_UPLOAD_QUESTION 40005
#define IDS_RESET_QUESTION 40006
#define IDS_SET_DEFAULT_QUESTION 40007
#define IDS_DOWNLOAD_QUESTION 40008
#define IDS_MAPPING_INCOMPLETE 40009
#define IDS_SCM_DOWNLOAD_QUESTION 40010
#define IDS_SCM_SELECT_MODULE 40011
#define IDS_SCANNING_ADAPTER 40061
#define IDS_DOWNLOADING_ADAPTER 40063
#define IDS_UPLOADING_ADAPTER 40064
#define IDS_UPLOADING_MODULES 40065
#define IDS_UPLOAD_ERROR 40168
#define IDS_DOWNLOADING_MODULE 40207
#define IDD_STATION_PROGRESS 401
#define IDC_STATION_PROGRESS_TEXT 1241
#define IDC_STATION_PROGRESS_VALUE 1242
#define IDC_STATION_PROGRESS_BAR IDC_RTU_OUTPUT_LINK5 // 1177
#define IDD_SELECT_MODULE 389
#define IDC_SELECT_MODULE_TREE 1226
#define IDC_SELECT_MODULE_DESCRIPTION 1234
// ---- serialmodule.rc: the serial module editor ----
#define IDD_SERIAL_MODULE_CONFIG 453

// ---- online.rc: Ethernet Setting (366), the module search and the Modbus TCP address ----
// Its controls carry the RTU dialog's numbers (above).
#define IDD_ETHERNET_SETTING 366
#define IDC_ETHERNET_IP IDC_RTU_OUTPUT_LENGTH8        // control 1173
#define IDC_ETHERNET_LIST IDC_RTU_OUTPUT_LINK2        // 1174
#define IDC_ETHERNET_SEARCH IDC_RTU_OUTPUT_LINK3      // 1175
#define IDC_ETHERNET_BROADCAST IDC_RTU_OUTPUT_LINK4   // 1176
#define IDC_ETHERNET_PROGRESS IDC_RTU_OUTPUT_LINK5    // 1177
#define IDC_ETHERNET_MODBUS_ADDRESS IDC_RTU_OUTPUT_LINK6 // 1178
#define IDS_ETHERNET_ID_COLUMN 61607
#define IDS_ETHERNET_NAME_COLUMN 61608
#define IDS_ETHERNET_CODE_COLUMN 61609
#define IDS_ETHERNET_IP_COLUMN 61610
#define IDS_NO_MODULE_FOUND 61612
#define IDS_IP_ADDRESS_INVALID 61614
#define IDS_SEARCH_PORT_IN_USE 41060      // the program's own: port 20005 cannot be bound
#define IDS_BROADCAST_REFUSED 41061       // the program's own: the system refuses the broadcast search
#define IDS_COMM_SETTINGS_NOT_WRITTEN 41062 // the program's own: comcfg.ini could not be written
// The PC interface unit's path.
#define IDS_UNIT_COMM_FAILED 61497
// Docking library: the resizable bars' context menu and the dock bars' splitter cursors.
#define IDS_ALLOW_DOCKING 26431
#define IDS_HIDE_BAR 26432
#define IDS_FLOAT_AS_MDI_WINDOW 26433
#define IDS_MINIFRAME_HIDE 61457 // the resizable floating frame's close item
#define IDC_DOCK_SPLIT_WE 30980
#define IDC_DOCK_SPLIT_NS 30981
