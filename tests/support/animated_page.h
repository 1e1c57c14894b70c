#pragma once

// A page that animates a canvas with requestAnimationFrame, as a browser game does, and reports to
// "/report" on a timer (every half second while its timers run at full rate): its own random id, its
// address's query ("page"), the frames it has drawn, its timer's ticks, its visibility state, each
// visibility change it heard and its size. Shared by the tests and the benchmark of hidden pages.
namespace playdock::testing {

inline constexpr const char* kAnimatedPage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>动画</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden } canvas { display: block; width: 100%; height: 100% }</style>
</head><body><canvas id="c"></canvas><script>
const id = Math.random().toString(36).slice(2);
const canvas = document.getElementById('c');
const g = canvas.getContext('2d');
let frames = 0, ticks = 0;
const changes = [];
function draw(t) {
  if (canvas.width !== canvas.clientWidth || canvas.height !== canvas.clientHeight) {
    canvas.width = canvas.clientWidth; canvas.height = canvas.clientHeight;
  }
  g.fillStyle = '#123'; g.fillRect(0, 0, canvas.width, canvas.height);
  for (let i = 0; i < 40; i++) {
    const a = t / 1000 + i;
    g.fillStyle = 'hsl(' + (i * 9) + ',80%,60%)';
    g.beginPath();
    g.arc(canvas.width / 2 + Math.cos(a) * canvas.width / 3, canvas.height / 2 + Math.sin(a * 1.3) * canvas.height / 3,
          20, 0, 7);
    g.fill();
  }
  frames++;
  requestAnimationFrame(draw);
}
requestAnimationFrame(draw);
document.addEventListener('visibilitychange', () => changes.push(document.visibilityState));
function report() {
  ticks++;
  fetch('/report?id=' + id + '&page=' + encodeURIComponent(location.search.slice(1)) + '&frames=' + frames + '&ticks=' + ticks + '&state=' + document.visibilityState +
        '&changes=' + changes.join(',') + '&width=' + innerWidth + '&height=' + innerHeight,
        {cache: 'no-store'}).catch(() => {});
}
report();
setInterval(report, 500);
</script></body></html>
)";

// A page that repaints in another colour every second (red, then blue), as a game's screen changes
// without a load.
constexpr const char* kColourPage =
    "<!DOCTYPE html><html><head><title>colour</title></head>"
    "<body style=\"margin:0;background:#ff0000\"><script>"
    "let red = true;"
    "setInterval(() => { red = !red; document.body.style.background = red ? '#ff0000' : '#0000ff'; }, 1000);"
    "</script></body></html>";

}  // namespace playdock::testing
