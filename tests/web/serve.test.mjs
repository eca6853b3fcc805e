// The site server on its own (no browser): many clients fetching the big data file at once cost it
// a few buffers each, not the file each; what it sends is the file, whole; nothing outside the site
// folder is served.
import {after, before, test} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import {randomBytes} from "node:crypto";
import {mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import {fileURLToPath} from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const MiB = 1 << 20;
let dir, site, server, url;

function peakMiB(pid) {
  const status = readFileSync(`/proc/${pid}/status`, "utf8");
  return Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024;
}

function get(file, {read = true} = {}) {
  return new Promise((resolve, reject) => {
    const req = http.get(url + file, (res) => {
      if (!read) return resolve({res, req});
      const parts = [];
      res.on("data", (c) => parts.push(c));
      res.on("end", () => resolve({res, body: Buffer.concat(parts)}));
    });
    req.on("error", reject);
  });
}

before(async () => {
  dir = mkdtempSync(path.join(os.tmpdir(), "tintbox-serve-"));
  site = path.join(dir, "site");
  mkdirSync(site);
  writeFileSync(path.join(site, "index.html"), "<!doctype html>\n");
  writeFileSync(path.join(site, "tintbox.data"), randomBytes(8 * MiB));
  writeFileSync(path.join(dir, "secret.json"), "{}");
  // The options in any order, the folder last.
  server = spawn(process.execPath,
                 [path.join(root, "src/web/serve.mjs"), "--port", "0", "--host", "127.0.0.1", site],
                 {stdio: ["ignore", "pipe", "inherit"]});
  url = await new Promise((resolve, reject) => {
    let out = "";
    server.stdout.on("data", (d) => {
      out += d;
      const m = out.match(/serving (http:\/\/[^ ]+\/)/);
      if (m) resolve(m[1]);
    });
    server.on("exit", (code) => reject(new Error(`the server stopped (${code})`)));
  });
});

after(() => {
  server?.kill();
  if (dir) rmSync(dir, {recursive: true, force: true});
});

test("forty clients that hold the data file open cost the server far less than forty copies",
     async () => {
  const before = peakMiB(server.pid);
  // Each client takes the headers and then reads nothing: a server that reads whole files holds
  // 8 MiB for each of them (320 MiB); a streaming one holds what the sockets buffer.
  const open = await Promise.all(Array.from({length: 40}, () => get("tintbox.data", {read: false})));
  for (const {res} of open) assert.equal(res.headers["content-length"], String(8 * MiB));
  await new Promise((r) => setTimeout(r, 200));
  const grown = peakMiB(server.pid) - before;
  for (const {req} of open) req.destroy();
  assert.ok(grown < 120, `the server grew by ${grown.toFixed(0)} MiB for 40 clients`);
});

test("the file arrives whole, and nothing outside the site folder is served", async () => {
  const {res, body} = await get("tintbox.data");
  assert.equal(res.statusCode, 200);
  assert.ok(body.equals(readFileSync(path.join(site, "tintbox.data"))));
  assert.equal((await get("")).res.statusCode, 200);
  for (const outside of ["../secret.json", "%2e%2e/secret.json", "..%2fsecret.json"])
    assert.equal((await get(outside)).res.statusCode, 404, outside);
});
