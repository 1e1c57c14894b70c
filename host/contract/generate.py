#!/usr/bin/env python3
"""Makes the C++ of both ends of the host contract from its one description, web_control.xml:

  web_control_contract.h  the XML text, the two interfaces (IWebControl, IWebControlEvents) and a
                          forwarder of every member (the client component's members);
  web_control_binding.h   the callers (every member as a D-Bus call) and the dispatchers (every call
                          as a member), for the binding.

Usage: generate.py CONTRACT.xml CONTRACT_HEADER BINDING_HEADER
"""
import sys
import xml.etree.ElementTree as ET

CPP_IN = {"i": "std::int32_t", "s": "const std::string&", "b": "bool"}
CPP_OUT = {"i": "std::int32_t", "s": "std::string", "b": "bool", "a(ssss)": "std::vector<WebInput>"}
GET_FORMAT = {"i": "i", "s": "&s", "b": "b"}
C_LOCAL = {"i": "gint32", "s": "const char*", "b": "gboolean"}
INTERFACES = {"org.playdock.IWebControl": "IWebControl", "org.playdock.IWebControlEvents": "IWebControlEvents"}


class Member:
    def __init__(self, element):
        self.name = element.get("name")
        self.timeout = None
        self.one_way = False
        for annotation in element.findall("annotation"):
            if annotation.get("name") == "org.playdock.TimeoutMs":
                self.timeout = int(annotation.get("value"))
            elif annotation.get("name") == "org.freedesktop.DBus.Method.NoReply":
                self.one_way = annotation.get("value") == "true"
        self.ins = [(a.get("name"), a.get("type")) for a in element.findall("arg") if a.get("direction", "in") == "in"]
        outs = [(a.get("name"), a.get("type")) for a in element.findall("arg") if a.get("direction") == "out"]
        in_names = [name for name, _ in self.ins]
        # An out argument named like an in argument is one argument passed both ways (by reference).
        self.inout = [name for name, _ in outs if name in in_names]
        self.result = [(name, kind) for name, kind in outs if name not in in_names]
        if len(self.result) > 1 or len(self.inout) > 1 or (self.result and self.inout):
            sys.exit(f"{self.name}: at most one result, returned or passed by reference")
        if self.one_way and (self.result or self.inout or self.timeout):
            sys.exit(f"{self.name}: a member that is not answered has no result and no answer bound")

    def params(self):
        parts = []
        for name, kind in self.ins:
            parts.append(f"std::int32_t& {name}" if name in self.inout else f"{CPP_IN[kind]} {name}")
        return ", ".join(parts)

    def returns(self):
        return CPP_OUT[self.result[0][1]] if self.result else "void"

    def in_signature(self):
        return "(" + "".join(kind for _, kind in self.ins) + ")"

    def out_signature(self):
        kinds = [kind for _, kind in self.result] + ["i" for _ in self.inout]
        return "(" + "".join(kinds) + ")" if kinds else None

    def arg_names(self):
        return ", ".join(name for name, _ in self.ins)


def wire_value(name, kind):
    return {"i": name, "s": f"platform::ToValidUtf8({name}).c_str()", "b": f"{name} ? TRUE : FALSE"}[kind]


def load(path):
    root = ET.parse(path).getroot()
    interfaces = {}
    for element in root.findall("interface"):
        interfaces[INTERFACES[element.get("name")]] = [Member(m) for m in element.findall("method")]
    return interfaces


def interface_class(name, members, comment):
    lines = [f"// {comment}", f"class {name} {{", " public:", f"  virtual ~{name}() = default;"]
    for m in members:
        lines.append(f"  virtual {m.returns()} {m.name}({m.params()}) = 0;")
    lines.append("};")
    return "\n".join(lines)


def contract_header(xml_text, interfaces):
    control = interfaces["IWebControl"]
    forwarder = ["// Forwards every member to the object Server() returns.",
                 "class WebControlForwarder : public IWebControl {", " public:"]
    for m in control:
        ret = "return " if m.result else ""
        forwarder.append(f"  {m.returns()} {m.name}({m.params()}) override {{ {ret}Server().{m.name}({m.arg_names()}); }}")
    forwarder += ["", " protected:", "  virtual IWebControl& Server() = 0;", "};"]
    return "\n".join([
        "#pragma once",
        "// Made by the build from host/contract/web_control.xml (host/contract/generate.py); edit those instead.",
        "// Included through host/contract/web_control.h.",
        "",
        "namespace playdock::host {",
        "",
        f'inline constexpr const char* kWebControlContractXml = R"contract({xml_text})contract";',
        "",
        interface_class("IWebControl", control,
                        "What a host serves, member for member as the contract lists them. Members throw WebControlError."),
        "",
        interface_class("IWebControlEvents", interfaces["IWebControlEvents"],
                        "What a host raises; the shell handles them. An argument passed by reference goes both ways."),
        "",
        "\n".join(forwarder),
        "",
        "}  // namespace playdock::host",
        "",
    ])


def caller_class(class_name, interface, members):
    lines = [f"// Every member of {interface} as a call to the peer: `Call` sends it and waits for the answer",
             "// (taking a floating `parameters`, giving an owned reply); `Send` sends a member that is not",
             "// answered (NoReply in the contract) and returns at once.",
             f"class {class_name} : public {interface} {{", " public:"]
    for m in members:
        params = (f'g_variant_new("{m.in_signature()}", ' + ", ".join(wire_value(n, k) for n, k in m.ins) + ")") if m.ins else "nullptr"
        out = m.out_signature()
        reply_type = f'"{out}"' if out else "nullptr"
        timeout = f", {m.timeout}" if m.timeout else ""
        if m.one_way:
            lines += [f"  void {m.name}({m.params()}) override {{ Send(\"{m.name}\", {params}); }}"]
            continue
        body = [f"  {m.returns()} {m.name}({m.params()}) override {{",
                f'    GVariant* reply = Call("{m.name}", {params}, {reply_type}{timeout});']
        if m.result and m.result[0][1] == "a(ssss)":
            body += ["    std::vector<WebInput> result;",
                     "    GVariantIter* iter = nullptr;",
                     '    g_variant_get(reply, "(a(ssss))", &iter);',
                     "    const char* type = nullptr;",
                     "    const char* name = nullptr;",
                     "    const char* value = nullptr;",
                     "    const char* frame = nullptr;",
                     '    while (g_variant_iter_next(iter, "(&s&s&s&s)", &type, &name, &value, &frame)) {',
                     "      result.push_back({type, name, value, frame});",
                     "    }",
                     "    g_variant_iter_free(iter);",
                     "    g_variant_unref(reply);",
                     "    return result;"]
        elif m.result:
            kind = m.result[0][1]
            body += [f"    {C_LOCAL[kind]} value{{}};",
                     f'    g_variant_get(reply, "({GET_FORMAT[kind]})", &value);']
            if kind == "s":
                body += ["    std::string result = value;", "    g_variant_unref(reply);", "    return result;"]
            elif kind == "b":
                body += ["    g_variant_unref(reply);", "    return value != FALSE;"]
            else:
                body += ["    g_variant_unref(reply);", "    return value;"]
        elif m.inout:
            body += [f'    g_variant_get(reply, "(i)", &{m.inout[0]});', "    g_variant_unref(reply);"]
        else:
            body += ["    g_variant_unref(reply);"]
        body.append("  }")
        lines += body
    lines += ["", " protected:",
              "  virtual GVariant* Call(const char* member, GVariant* parameters, const char* reply_type,",
              "                         int timeout_ms = G_MAXINT) = 0;",
              "  virtual void Send(const char* member, GVariant* parameters) = 0;", "};"]
    return "\n".join(lines)


def dispatcher(function, interface, members):
    lines = [f"// Carries out one call of {interface} on `target` and answers it; throws what the member throws.",
             f"inline void {function}({interface}& target, std::string_view member, GVariant* parameters,",
             "                       GDBusMethodInvocation* invocation) {"]
    first = True
    for m in members:
        lines.append(f'  {"if" if first else "}} else if"} (member == "{m.name}") {{'.replace("}} else", "} else"))
        first = False
        for name, kind in m.ins:
            lines.append(f"    {C_LOCAL[kind]} {name}{{}};")
        if m.ins:
            fmt = "(" + "".join(GET_FORMAT[k] for _, k in m.ins) + ")"
            lines.append(f'    g_variant_get(parameters, "{fmt}", ' + ", ".join(f"&{n}" for n, _ in m.ins) + ");")
        args = []
        for name, kind in m.ins:
            if kind == "b":
                args.append(f"{name} != FALSE")
            elif name in m.inout:
                args.append(f"{name}_inout")
            else:
                args.append(name)
        for name in m.inout:
            lines.append(f"    std::int32_t {name}_inout = {name};")
        call = f"target.{m.name}({', '.join(args)})"
        if m.result and m.result[0][1] == "a(ssss)":
            lines += [f"    const auto result = {call};  // before the builder holds anything",
                      "    GVariantBuilder builder;",
                      '    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(ssss)"));',
                      "    for (const auto& input : result) {",
                      '      g_variant_builder_add(&builder, "(ssss)", platform::ToValidUtf8(input.type).c_str(),',
                      "                            platform::ToValidUtf8(input.name).c_str(),",
                      "                            platform::ToValidUtf8(input.value).c_str(),",
                      "                            platform::ToValidUtf8(input.frame).c_str());",
                      "    }",
                      '    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ssss))", &builder));']
        elif m.result:
            kind = m.result[0][1]
            value = {"i": call, "s": f"platform::ToValidUtf8({call}).c_str()", "b": f"{call} ? TRUE : FALSE"}[kind]
            lines.append(f'    g_dbus_method_invocation_return_value(invocation, g_variant_new("({kind})", {value}));')
        elif m.inout:
            lines += [f"    {call};",
                      f'    g_dbus_method_invocation_return_value(invocation, g_variant_new("(i)", {m.inout[0]}_inout));']
        else:
            lines += [f"    {call};", "    g_dbus_method_invocation_return_value(invocation, nullptr);"]
    lines += ["  } else {",
              '    g_dbus_method_invocation_return_dbus_error(invocation, kErrorName, "no such member");',
              "  }", "}"]
    return "\n".join(lines)


def binding_header(interfaces):
    return "\n".join([
        "#pragma once",
        "// Made by the build from host/contract/web_control.xml (host/contract/generate.py); edit those instead.",
        "",
        "#include <gio/gio.h>",
        "",
        "#include <string>",
        "#include <string_view>",
        "#include <vector>",
        "",
        '#include "host/contract/web_control.h"',
        '#include "platform/text.h"',
        "",
        "namespace playdock::host {",
        "",
        caller_class("WebControlCaller", "IWebControl", interfaces["IWebControl"]),
        "",
        caller_class("EventsCaller", "IWebControlEvents", interfaces["IWebControlEvents"]),
        "",
        dispatcher("DispatchWebControl", "IWebControl", interfaces["IWebControl"]),
        "",
        dispatcher("DispatchEvents", "IWebControlEvents", interfaces["IWebControlEvents"]),
        "",
        "}  // namespace playdock::host",
        "",
    ])


def main():
    xml_path, contract_path, binding_path = sys.argv[1:4]
    with open(xml_path, encoding="utf-8") as f:
        xml_text = f.read()
    interfaces = load(xml_path)
    with open(contract_path, "w", encoding="utf-8") as f:
        f.write(contract_header(xml_text, interfaces))
    with open(binding_path, "w", encoding="utf-8") as f:
        f.write(binding_header(interfaces))


if __name__ == "__main__":
    main()
