// The page in headless Chromium, driven over its DevTools protocol (node --experimental-websocket):
//   node tools/web/chromium-test.mjs BUILD_DIR SCRIPTS_DIR OUT_DIR
// 1. plays the first minutes of a new player from the game's input script (seed 1, fixed frame time) and
//    shoots the introductory battle;
// 2. loads the page again and has the game dump its profile: the one the first run made is kept;
// 3. opens the page as a player does at 1280×720 and at 390×844 (a phone held upright) and shoots both;
// 4. plays the five-fighter arena for 600 frames and tells the mean frame time.
// Prints the figures (time to first frame, frame time) and exits non-zero on any failure.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const [buildDir, scriptsDir, outDir] = process.argv.slice(2);
if (!buildDir || !scriptsDir || !outDir) {
  console.error("usage: chromium-test.mjs BUILD_DIR SCRIPTS_DIR OUT_DIR");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });

function fail(what) {
  console.error("web test: " + what);
  cleanup();
  process.exit(1);
}

// The page and the input scripts, served on a free port of localhost.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".txt": "text/plain" };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, "http://localhost");
  const inScripts = url.pathname.startsWith("/scripts/");
  const root = inScripts ? scriptsDir : buildDir;
  const rel = decodeURIComponent(inScripts ? url.pathname.slice("/scripts/".length) : url.pathname.slice(1));
  const file = path.resolve(root, rel);
  if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

// Chromium with a new empty profile; without the sandbox only when running as root, which it refuses.
const userData = fs.mkdtempSync(path.join(os.tmpdir(), "tf-chromium-"));
const flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync", `--user-data-dir=${userData}`, "--remote-debugging-port=0",
  "--autoplay-policy=no-user-gesture-required"];
if (process.getuid && process.getuid() === 0) flags.push("--no-sandbox");
const browser = spawn(process.env.TF_CHROMIUM || "chromium", [...flags, "about:blank"], { stdio: ["ignore", "ignore", "pipe"] });
function cleanup() {
  try { browser.kill(); } catch {}
  server.close();
  // Chromium may still be writing its profile as it ends: the folder goes when it can.
  try { fs.rmSync(userData, { recursive: true, force: true, maxRetries: 5 }); } catch {}
}
const wsUrl = await new Promise((ok, no) => {
  let text = "";
  const timer = setTimeout(() => no(new Error("Chromium did not start: " + text)), 30000);
  browser.stderr.on("data", (d) => {
    text += d;
    const m = /DevTools listening on (ws:\/\/\S+)/.exec(text);
    if (m) { clearTimeout(timer); ok(m[1]); }
  });
  browser.on("exit", (code) => no(new Error(`Chromium ended (${code}): ${text}`)));
}).catch((e) => fail(e.message));

// One page over the protocol.
const port = new URL(wsUrl).port;
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const pageTarget = targets.find((t) => t.type === "page");
if (!pageTarget) fail("Chromium shows no page");
const ws = new WebSocket(pageTarget.webSocketDebuggerUrl);
await new Promise((ok, no) => { ws.onopen = ok; ws.onerror = () => no(new Error("no DevTools connection")); });
let nextId = 1;
const waiting = new Map();
const consoleLines = [];
const pageErrors = [];
ws.onmessage = (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && waiting.has(msg.id)) {
    const { ok, no } = waiting.get(msg.id);
    waiting.delete(msg.id);
    msg.error ? no(new Error(msg.error.message)) : ok(msg.result);
  } else if (msg.method === "Runtime.consoleAPICalled") {
    consoleLines.push(msg.params.args.map((a) => a.value ?? a.description ?? "").join(" "));
  } else if (msg.method === "Runtime.exceptionThrown") {
    pageErrors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
  }
};
const send = (method, params = {}) =>
  new Promise((ok, no) => { const id = nextId++; waiting.set(id, { ok, no }); ws.send(JSON.stringify({ id, method, params })); });
const evaluate = async (expression) => (await send("Runtime.evaluate", { expression, returnByValue: true })).result.value;
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// In brackets: a comparison after it must take the whole count, not only its `|| 0`.
const frames = "((typeof Module == 'object' && Module.tfFrames) || 0)";
async function waitFor(what, expression, seconds) {
  for (const end = Date.now() + seconds * 1000; Date.now() < end; await sleep(100)) {
    if (pageErrors.length) fail(`the page failed while waiting for ${what}: ${pageErrors.join("; ")}`);
    if (await evaluate(expression)) return;
  }
  const seen = await evaluate(frames);
  fail(`${what} did not come within ${seconds} s (${seen} frames run); the page said:\n` + consoleLines.slice(-15).join("\n"));
}
async function open(query, width, height, mobile = false) {
  await send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile });
  if (mobile) await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  consoleLines.length = 0;
  await send("Page.navigate", { url: base + "tetherfight.html" + query });
  await waitFor("the page", "document.readyState == 'complete'", 30);
}
async function shoot(file) {
  const { data } = await send("Page.captureScreenshot", { format: "png" });
  fs.writeFileSync(path.join(outDir, file), Buffer.from(data, "base64"));
  console.log(`== screenshot ${path.join(outDir, file)} (the game at frame ${await evaluate(frames)})`);
}
const endedAndKept = "typeof Module == 'object' && Module.tfEnded && Module.tfSyncCount > 0 && Module.tfSyncIdle()";

await send("Page.enable");
await send("Runtime.enable");

// 1. The first minutes: the loading screen, then the introductory battle up to its fight.
const firstArgs = "--seed 1 --dt 0.0166667 --clock 2026-02-03T09:07:30 --frames 1300 --input /scripts/first_minutes.txt";
await open("?args=" + encodeURIComponent(firstArgs), 1280, 720);
// A gesture of the player (a key the game does not use): sound and full screen may start.
await send("Input.dispatchKeyEvent", { type: "keyDown", key: "Shift", code: "ShiftLeft", windowsVirtualKeyCode: 16 });
await send("Input.dispatchKeyEvent", { type: "keyUp", key: "Shift", code: "ShiftLeft", windowsVirtualKeyCode: 16 });
await waitFor("frame 1000 of the first minutes", `${frames} >= 1000`, Number(process.env.TF_WEB_WAIT || 300));
await shoot("web-first-minutes-1280x720.png");
await waitFor("the end of the first minutes with the profile kept", endedAndKept, 300);
console.log(`== the first minutes played (${await evaluate(frames)} frames) and the profile was kept`);

// 2. Again, as after closing the tab: the game reads the profile the first run left.
await open("?args=" + encodeURIComponent("profile dump"), 1280, 720);
await waitFor("the profile's dump", "document.readyState == 'complete' && typeof Module == 'object' && Module.calledRun", 60);
await sleep(500);
const dump = consoleLines.join("\n");
if (!/"firstStart": 1/.test(dump) || !/"Name": "Player \d+"/.test(dump))
  fail("after the reload the profile is not the one the first minutes made:\n" + dump);
console.log("== after the reload the profile was found kept");

// 3. The page as a player opens it, on a desktop and on a phone held upright.
await open("", 1280, 720);
await waitFor("the first frame", `${frames} >= 1`, 60);
const firstFrameMs = await evaluate("Module.tfFirstFrameAt");
// Past the loading screen (some five seconds), in the menu the kept profile opens on.
await waitFor("the menu after loading", `${frames} >= 600`, 120);
await shoot("web-1280x720.png");
await open("", 390, 844, true);
await waitFor("the menu after loading on the phone", `${frames} >= 600`, 120);
await shoot("web-390x844.png");

// 4. The five-fighter arena.
await open("?args=" + encodeURIComponent("--scene 1multiplayer5 --seed 12 --dt 0.0166667 --frames 600"), 1280, 720);
await waitFor("600 frames of the five-fighter arena", "typeof Module == 'object' && Module.tfEnded", 300);
const frameMs = await evaluate("Module.tfFrameMs / Module.tfFrames");
console.log(`== time to first frame: ${Math.round(firstFrameMs)} ms after the page was asked for`);
console.log(`== five-fighter arena in the page: ${frameMs.toFixed(2)} ms a frame (drawing included)`);
if (pageErrors.length) fail("the page reported: " + pageErrors.join("; "));
// Chromium is asked to close and awaited, so that its profile folder is whole before it goes.
await new Promise((ok) => {
  if (browser.exitCode !== null || browser.signalCode !== null) return ok();
  browser.once("exit", ok);
  setTimeout(ok, 10000);
  send("Browser.close").catch(ok);
});
cleanup();
process.exit(0);
