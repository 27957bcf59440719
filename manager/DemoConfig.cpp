#include "manager/DemoConfig.h"

namespace kelvor {

// A system-channel driver with a Modbus-code PLC holding a master and a slave scanner, whose networks carry nodes
// with the identities of the sample EDS files of the program folder (so a browse shows named devices); an
// Ethernet driver and a driver of interface 5 complete the driver list.
const std::string& DemoConfigText()
{
    static const std::string text = R"({
  "drivers": [
    { "id": 1, "name": "SIM-SYS-1", "commInterface": 1,
      "comInfo": { "PortNumber": 1, "BaudRate": 19200 },
      "plcs": [ { "station": 0, "family": "modbus", "run": true,
        "units": [ 16690,
          { "scanner": { "mode": 0, "macId": 0, "crcSupport": true,
              "identity": { "vendor": 68, "deviceType": 12, "productCode": 66, "revision": [1, 1],
                            "name": "ZR40DNET-3C" },
              "nodes": [
                { "mac": 2, "vendor": 1001, "deviceType": 7, "productCode": 1, "revision": [1, 1],
                  "serial": 100002, "name": "EX-IO16 I/O Block", "eds": false, "icon": null },
                { "mac": 3, "vendor": 1001, "deviceType": 7, "productCode": 2, "revision": [1, 1],
                  "serial": 100003, "name": "EX-IN8 Input Block", "eds": false, "icon": null },
                { "mac": 7, "vendor": 1002, "deviceType": 6, "productCode": 1, "revision": [1, 1],
                  "serial": 100007, "name": "SSW-PE20 Photo Sensor", "eds": false, "icon": null } ] } },
          { "scanner": { "mode": 1, "macId": 10, "crcSupport": true,
              "identity": { "vendor": 3855, "deviceType": 12, "productCode": 64, "revision": [1, 1],
                            "name": "Small scanner" },
              "nodes": [
                { "mac": 12, "vendor": 1001, "deviceType": 7, "productCode": 3, "revision": [2, 1],
                  "serial": 100012, "name": "EX-MC4 Multi Block", "eds": false, "icon": null } ] } },
          0, 0, 0, 0, 0 ] } ] },
    { "id": 2, "name": "SIM-ETH-1", "commInterface": 3,
      "netInfo": { "MACAddr": "02:00:00:00:00:01", "EthCardName": "Loopback", "LocalIPAddr": "127.0.0.1" },
      "targets": [ { "ip": "127.0.0.2", "port": 502 } ] },
    { "id": 3, "name": "SIM-LKB", "commInterface": 5 }
  ]
})";
    return text;
}

} // namespace kelvor
