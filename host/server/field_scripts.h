#pragma once

// The host's scripts for a page's login fields. They run in the host's own script world, in the top
// document (called by the host) and in every frame (an agent that each frame loads), so that the page's
// scripts see none of what they read or fill in.

namespace playdock::host {

// What every field script knows: reading a document's inputs, finding a field by id or name, and typing
// a value into it as a person would, for pages that follow their fields through key and input events
// (a value set from outside alone leaves their login button disabled).
#define PLAYDOCK_FIELD_LIBRARY                                                                              \
  "const kTyped = ['text', 'email', 'tel', 'number', 'search', 'url', 'password'];"                         \
  "const typedInputs = (doc) => Array.from(doc.querySelectorAll('input'))"                                  \
  "    .filter(e => kTyped.includes(e.type));"                                                              \
  "const labelOf = (e) => {"                                                                                \
  "  const aria = (e.getAttribute('aria-label') || '').trim();"                                             \
  "  if (aria) return aria;"                                                                                \
  "  return e.labels && e.labels.length ? e.labels[0].textContent.trim() : '';"                             \
  "};"                                                                                                      \
  "const tokensOf = (e) => (e.getAttribute('autocomplete') || '').toLowerCase().split(/\\s+/);"             \
  "const kKnownTokens = ['username', 'email', 'current-password', 'tel'];"                                  \
  "const escapeName = (text) => text.replace(/%/g, '%25').replace(/=/g, '%3D').replace(/[\\r\\n]+/g, ' ');" \
  "const describe = (doc, e) => {"                                                                          \
  "  if (e.name) return e.name;"                                                                            \
  "  if (e.id) return e.id;"                                                                                \
  "  if (!kTyped.includes(e.type)) return '';"                                                              \
  "  const token = kKnownTokens.find(t => tokensOf(e).includes(t));"                                        \
  "  if (token) return '@autocomplete:' + token;"                                                           \
  "  const label = labelOf(e);"                                                                             \
  "  if (label) return '@label:' + escapeName(label);"                                                      \
  "  const hint = (e.placeholder || '').trim();"                                                            \
  "  if (hint) return '@placeholder:' + escapeName(hint);"                                                  \
  "  const typed = typedInputs(doc);"                                                                       \
  "  const passwords = typed.filter(x => x.type === 'password');"                                           \
  "  if (e.type === 'password') return passwords[0] === e ? '@password' : '';"                              \
  "  const first = typed.findIndex(x => x.type === 'password');"                                            \
  "  return first > 0 && typed[first - 1] === e ? '@beforepassword' : '';"                                  \
  "};"                                                                                                      \
  "const readInputs = (doc) => Array.from(doc.querySelectorAll('input'),"                                   \
  "    e => [e.type, describe(doc, e), e.value]);"                                                          \
  "const unescapeName = (text) => text.replace(/%3D/gi, '=').replace(/%25/g, '%');"                         \
  "const findDescribed = (doc, name) => {"                                                                  \
  "  const typed = typedInputs(doc);"                                                                       \
  "  const colon = name.indexOf(':');"                                                                      \
  "  const kind = colon < 0 ? name : name.slice(0, colon);"                                                 \
  "  const text = colon < 0 ? '' : unescapeName(name.slice(colon + 1));"                                    \
  "  const passwords = typed.filter(x => x.type === 'password');"                                           \
  "  switch (kind) {"                                                                                       \
  "    case '@autocomplete': return typed.find(e => tokensOf(e).includes(text));"                           \
  "    case '@label': return typed.find(e => labelOf(e) === text);"                                         \
  "    case '@placeholder': return typed.find(e => (e.placeholder || '').trim() === text);"                 \
  "    case '@password': return passwords[0];"                                                              \
  "    case '@beforepassword': {"                                                                           \
  "      const first = typed.findIndex(x => x.type === 'password');"                                        \
  "      return first > 0 ? typed[first - 1] : null;"                                                       \
  "    }"                                                                                                   \
  "  }"                                                                                                     \
  "  return null;"                                                                                          \
  "};"                                                                                                      \
  "const stablePart = (name) => {"                                                                          \
  "  const m = /^(.*?[^0-9])[0-9]{3,}$/.exec(name) || /^(.*[-_.:])[0-9a-f]{6,}$/i.exec(name);"              \
  "  return m && m[1].length >= 2 ? m[1] : null;"                                                           \
  "};"                                                                                                      \
  "const findInput = (doc, name) => {"                                                                      \
  "  const view = doc.defaultView;"                                                                         \
  "  const isInput = (e) => e instanceof view.HTMLInputElement && kTyped.includes(e.type);"                 \
  "  if (name.startsWith('@')) { const e = findDescribed(doc, name); return e && isInput(e) ? e : null; }"  \
  "  let e = doc.getElementById(name);"                                                                     \
  "  if (!isInput(e)) e = Array.from(doc.getElementsByName(name)).find(isInput) || null;"                   \
  "  if (e) return e;"                                                                                      \
  "  const stable = stablePart(name);"                                                                      \
  "  if (!stable) return null;"                                                                             \
  "  return typedInputs(doc).find(x => [x.name, x.id].some(n => n.startsWith(stable) &&"                    \
  "      stablePart(n) === stable)) || null;"                                                               \
  "};"                                                                                                      \
  "const originAllowed = (allowed) => /^https?:$/.test(location.protocol) &&"                               \
  "    (typeof allowed === 'string' ? allowed.split(' ') : allowed).includes(location.origin);"             \
  "const typeInto = (e, value) => {"                                                                        \
  "  const view = e.ownerDocument.defaultView;"                                                             \
  "  const key = (kind, ch) => e.dispatchEvent(new view.KeyboardEvent(kind,"                                \
  "      {key: ch, bubbles: true, cancelable: true, composed: true}));"                                     \
  "  e.focus();"                                                                                            \
  "  let typed = '';"                                                                                       \
  "  e.value = '';"                                                                                         \
  "  for (const ch of value) {"                                                                             \
  "    key('keydown', ch); key('keypress', ch);"                                                            \
  "    typed += ch; e.value = typed;"                                                                       \
  "    e.dispatchEvent(new view.InputEvent('input',"                                                        \
  "        {inputType: 'insertText', data: ch, bubbles: true, composed: true}));"                           \
  "    key('keyup', ch);"                                                                                   \
  "  }"                                                                                                     \
  "  e.value = value;"                                                                                      \
  "  e.dispatchEvent(new view.Event('change', {bubbles: true}));"                                           \
  "  e.blur();"                                                                                             \
  "  globalThis.playdockLastFilled = e;"                                                                    \
  "};"                                                                                                      \
  "const submitLogin = async (doc) => {"                                                                    \
  "  const view = doc.defaultView;"                                                                         \
  "  let e = globalThis.playdockLastFilled;"                                                                \
  "  if (!e || !e.isConnected || e.ownerDocument !== doc) {"                                                \
  "    e = typedInputs(doc).find(x => x.type === 'password' && x.value) || null;"                           \
  "  }"                                                                                                     \
  "  if (!e) return false;"                                                                                 \
  "  await new Promise(done => view.setTimeout(done, 100));"                                                \
  "  if (!e.isConnected) return false;"                                                                     \
  "  const isSubmit = (b) => !b.disabled && ((b instanceof view.HTMLButtonElement && b.type === 'submit')"  \
  "      || (b instanceof view.HTMLInputElement && (b.type === 'submit' || b.type === 'image')));"          \
  "  const form = e.form;"                                                                                  \
  "  let button = form ? Array.from(form.elements).find(isSubmit) : null;"                                  \
  "  if (!button && !form) {"                                                                               \
  "    const after = (b) => e.compareDocumentPosition(b) & view.Node.DOCUMENT_POSITION_FOLLOWING;"          \
  "    button = Array.from(doc.querySelectorAll('button, input[type=submit], [role=button]'))"              \
  "        .find(b => !b.disabled && after(b)) || null;"                                                    \
  "  }"                                                                                                     \
  "  if (button) { button.click(); return true; }"                                                          \
  "  if (form) { form.requestSubmit(); return true; }"                                                      \
  "  for (const kind of ['keydown', 'keypress', 'keyup']) {"                                                \
  "    e.dispatchEvent(new view.KeyboardEvent(kind, {key: 'Enter', code: 'Enter', keyCode: 13,"             \
  "        which: 13, bubbles: true, cancelable: true, composed: true}));"                                  \
  "  }"                                                                                                     \
  "  return true;"                                                                                          \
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

// Fills `value` into the top document's field `name`, only while the document is a web page of one of
// the `allowed` origins (checked in the document itself, at the moment of the fill): "filled", "missing"
// or "origin" (another origin or scheme: nothing was touched).
inline constexpr const char* kFillTopScript = PLAYDOCK_FIELD_LIBRARY
    "if (!originAllowed(allowed)) return 'origin';"
    "const e = findInput(document, name);"
    "if (!e) return 'missing';"
    "typeInto(e, value);"
    "return 'filled';";

// Sends the login form of the field filled last (or of the filled password field), as a person's click on
// its button would; only on a page of the `allowed` origins. True when something was sent.
inline constexpr const char* kSubmitTopScript = PLAYDOCK_FIELD_LIBRARY
    "if (!originAllowed(allowed)) return false;"
    "return await submitLogin(document);";

// The agent of every frame but the top document. It tells the host it is there through the channel
// (kFieldsChannel) and then waits for the host's commands in the channel's replies: each answer is the
// next message. Frames of other origins are reached the same way, since the host's world runs in them too.
// {op: 'read'} answers the frame's inputs, {op: 'fill', name, value, allowed, top} whether the field was
// found and {op: 'submit', allowed, top} whether the form was sent; the two last touch nothing ({origin:
// true}) unless the frame's own origin is one of `allowed` and the top page's one of `top`.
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
    "const topAllowed = (allowed) => {"
    "  const ancestors = location.ancestorOrigins;"
    "  return !!ancestors && ancestors.length > 0 && allowed.includes(ancestors[ancestors.length - 1]);"
    "};"
    "const run = async (command) => {"
    "  if (command.op === 'read') return {inputs: readInputs(document)};"
    "  if (command.op === 'fill' || command.op === 'submit') {"
    "    if (!originAllowed(command.allowed || []) || !topAllowed(command.top || [])) return {origin: true};"
    "  }"
    "  if (command.op === 'fill') {"
    "    const e = findInput(document, command.name);"
    "    if (e) typeInto(e, command.value);"
    "    return {found: !!e};"
    "  }"
    "  if (command.op === 'submit') return {submitted: await submitLogin(document)};"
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
    "    try { answer = await run(command); } catch (e) { answer = {error: String(e)}; }"
    "    message = {...answer, ...where(), kind: 'answer', serial: command.serial};"
    "  }"
    "})();"
    "})();";

#undef PLAYDOCK_FIELD_LIBRARY

}  // namespace playdock::host
