// The proxy window's five fields as they stand, read by the caster link at every connect.
#pragma once

#include <string>

struct ProxySettings {
    bool use = false;     // "Использовать прокси-сервер"
    std::string address;  // as typed in the address mask, e.g. "192.168.  1. 10"
    std::string port;     // as typed
    std::string user;
    std::string password;
};
