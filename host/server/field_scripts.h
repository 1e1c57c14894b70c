#pragma once

// The host's scripts for a page's login fields. They run in the host's own script world, in the top
// document (called by the host) and in every frame (an agent that each frame loads), so that the page's
// scripts see none of what they read or fill in.

namespace playdock::host {

// What every field script knows: reading a document's inputs, finding a field by id or name, and typing
// a value into it as a person would, for pages that follow their fields through key and input events
// (a value set from outside alone leaves their login button disabled).
#define PLAYDOCK_FIELD_LIBRARY                                                                             \
  "const readInputs = (doc) => Array.from(doc.querySelectorAll('input'), e => [e.type, e.name, e.value]);" \
  "const findInput = (doc, name) => {"                                                                     \
  "  let e = doc.getElementById(name);"                                                                    \
  "  if (!e) { const named = doc.getElementsByName(name); e = named.length ? named[0] : null; }"           \
  "  return e instanceof doc.defaultView.HTMLInputElement ? e : null;"                                     \
  "};"                                                                                                     \
  "const typeInto = (e, value) => {"                                                                       \
  "  const view = e.ownerDocument.defaultView;"                                                            \
  "  const key = (kind, ch) => e.dispatchEvent(new view.KeyboardEvent(kind,"                               \
  "      {key: ch, bubbles: true, cancelable: true, composed: true}));"                                    \
  "  e.focus();"                                                                                           \
  "  let typed = '';"                                                                                      \
  "  e.value = '';"                                                                                        \
  "  for (const ch of value) {"                                                                            \
  "    key('keydown', ch); key('keypress', ch);"                                                           \
  "    typed += ch; e.value = typed;"                                                                      \
  "    e.dispatchEvent(new view.InputEvent('input',"                                                       \
  "        {inputType: 'insertText', data: ch, bubbles: true, composed: true}));"                          \
  "    key('keyup', ch);"                                                                                  \
  "  }"                                                                                                    \
  "  e.value = value;"                                                                                     \
  "  e.dispatchEvent(new view.Event('change', {bubbles: true}));"                                          \
  "  e.blur();"                                                                                            \
  "};"

// The top document's inputs and the paths of the frames it holds now ("0", "0.1": frame indexes from the
// top), as {inputs, frames}.
inline constexpr const char* kReadTopScript = PLAYDOCK_FIELD_LIBRARY
    "const frames = [];"
    "const walk = (w, path) => {"
    "  let count = 0;"
    "  try { count = w.frames.length; } catch (e) {}"
    "  for (let i = 0; i < count; ++i) {"
    "    const here = path === '' ? String(i) : path + '.' + i;"
    "    frames.push(here);"
    "    try { walk(w.frames[i], here); } catch (e) {}"
    "  }"
    "};"
    "walk(window, '');"
    "return {inputs: readInputs(document), frames};";

// Fills `value` into the top document's field `name`: true when there is one.
inline constexpr const char* kFillTopScript = PLAYDOCK_FIELD_LIBRARY
    "const e = findInput(document, name);"
    "if (!e) return false;"
    "typeInto(e, value);"
    "return true;";

// The agent of every frame but the top document. It tells the host it is there through the channel
// (kFieldsChannel) and then waits for the host's commands in the channel's replies: each answer is the
// next message. Frames of other origins are reached the same way, since the host's world runs in them too.
// {op: 'read'} answers the frame's inputs, {op: 'fill', name, value} whether the field was found.
// Every message names the agent (a token), the frame's path from the top and its origin and path.
inline constexpr const char* kFrameAgentScript =
    "if (window !== window.top && window.webkit && window.webkit.messageHandlers.playdockFields) (() => {"
    "const channel = window.webkit.messageHandlers.playdockFields;"
    "const token = String(Math.random()).slice(2) + '.' + Date.now();"
    "const where = () => {"
    "  const path = [];"
    "  for (let w = window; w !== w.top; w = w.parent) {"
    "    const siblings = w.parent.frames;"
    "    let i = 0;"
    "    while (i < siblings.length && siblings[i] !== w) ++i;"
    "    path.unshift(i);"
    "  }"
    "  return {token, path: path.join('.'), place: location.origin + location.pathname};"
    "};" PLAYDOCK_FIELD_LIBRARY
    "const run = (command) => {"
    "  if (command.op === 'read') return {inputs: readInputs(document)};"
    "  if (command.op === 'fill') {"
    "    const e = findInput(document, command.name);"
    "    if (e) typeInto(e, command.value);"
    "    return {found: !!e};"
    "  }"
    "  return {};"
    "};"
    "window.addEventListener('pagehide', () => {"
    "  channel.postMessage(JSON.stringify({token, kind: 'gone'})).catch(() => {});"
    "});"
    "(async () => {"
    "  let message = {...where(), kind: 'ready'};"
    "  for (;;) {"
    "    let command;"
    "    try { command = JSON.parse(await channel.postMessage(JSON.stringify(message))); } catch (e) { "
    "return; }"
    "    let answer;"
    "    try { answer = run(command); } catch (e) { answer = {error: String(e)}; }"
    "    message = {...answer, ...where(), kind: 'answer', serial: command.serial};"
    "  }"
    "})();"
    "})();";

#undef PLAYDOCK_FIELD_LIBRARY

}  // namespace playdock::host
