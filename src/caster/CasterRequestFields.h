// The caster fields as the operator typed them, read at every connect and sourcetable request:
// they are judged where a connect is planned, never trusted as typed.
#pragma once

#include "caster/NtripOptions.h"

#include <string>

struct CasterRequestFields {
    std::string login;
    std::string password;
    std::string mountpoint;
    std::string address;  // a dotted address as the masked edit shows it, or a host name
    std::string port;
    NtripOptionsText options;
};
