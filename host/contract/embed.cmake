# Turns the contract XML into a C++ header, so both sides are bound from the very same text.
file(READ ${INPUT} content)
file(WRITE ${OUTPUT} "#pragma once\n// Made by the build from host/contract/web_control.xml; edit that file instead.\nnamespace playdock::host {\ninline constexpr const char* kWebControlContractXml = R\"contract(${content})contract\";\n}  // namespace playdock::host\n")
