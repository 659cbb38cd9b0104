// The proxy as the operator types it (the proxy window's five fields, satprobe's --proxy) and the
// one reading of it that the caster connection and the update download share.
#pragma once

#include "platform/ProxySettings.h"

#include <string>

struct ProxyFields {
    bool use = false;     // "Использовать прокси-сервер"
    std::string address;  // a host name, or four numbers as in the address mask ("192.168.  1. 10")
    std::string port;
    std::string user;
    std::string password;
};

// No proxy when `use` is off; otherwise the proxy, or what is wrong with a field: an address or
// port that does not read, a user name with a colon (the proxy would read the password from
// there), a user name or password longer than a caster account's.
ProxySettings readProxyFields(const ProxyFields& fields);
