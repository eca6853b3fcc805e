// Serves the built site (build/web/site) the way a real host should: the right MIME types (wasm
// must be application/wasm to stream), the smallest precompressed copy the browser accepts
// (.br, then .gz, made by scripts/web-build), and no caching by the browser (the service worker
// does that). Only files inside the site folder are served; no listing.
//
//   node src/web/serve.mjs SITE_DIR [--host 127.0.0.1] [--port 8080]
// Prints "serving http://HOST:PORT/" once listening (port 0 picks a free one).
import {createServer} from "node:http";
import {promises as fs} from "node:fs";
import path from "node:path";

const args = process.argv.slice(2);
const site = path.resolve(args[0] || "build/web/site");
let host = "127.0.0.1";
let port = 8080;
for (let i = 1; i < args.length; i++) {
  if (args[i] === "--host" && i + 1 < args.length) host = args[++i];
  else if (args[i] === "--port" && i + 1 < args.length) port = Number(args[++i]);
  else {
    console.error(`serve: unknown argument ${args[i]}`);
    process.exit(2);
  }
}
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error("serve: --port takes 0 to 65535");
  process.exit(2);
}

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".json": "application/json",
  ".webmanifest": "application/manifest+json",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".css": "text/css; charset=utf-8",
};

async function isFileInside(p) {
  try {
    const real = await fs.realpath(p);
    const root = await fs.realpath(site);
    if (real !== root && !real.startsWith(root + path.sep)) return false;
    return (await fs.stat(real)).isFile();
  } catch {
    return false;
  }
}

const server = createServer(async (req, res) => {
  try {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, {Allow: "GET, HEAD"}).end();
      return;
    }
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith("/")) rel += "index.html";
    const file = path.join(site, path.normalize(rel));
    const ext = path.extname(file);
    if (!types[ext] || !(await isFileInside(file))) {
      res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
      return;
    }
    const accept = String(req.headers["accept-encoding"] || "");
    let body = file;
    let encoding = null;
    for (const [enc, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      if (new RegExp(`\\b${enc}\\b`).test(accept) && (await isFileInside(file + suffix))) {
        body = file + suffix;
        encoding = enc;
        break;
      }
    }
    const data = await fs.readFile(body);
    const headers = {
      "Content-Type": types[ext],
      "Content-Length": data.length,
      "Cache-Control": "no-cache",
      "Vary": "Accept-Encoding",
      "X-Content-Type-Options": "nosniff",
    };
    if (encoding) headers["Content-Encoding"] = encoding;
    res.writeHead(200, headers);
    res.end(req.method === "HEAD" ? undefined : data);
  } catch (e) {
    res.writeHead(500).end();
  }
});

server.listen(port, host, () => {
  const a = server.address();
  console.log(`serving http://${a.address}:${a.port}/ from ${site}`);
});
