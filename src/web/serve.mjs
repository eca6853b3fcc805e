// Serves the built site (build/web/site) the way a real host should: the right MIME types (wasm
// must be application/wasm to stream), the smallest precompressed copy the browser accepts
// (.br, then .gz, made by scripts/web-build), and no caching by the browser (the service worker
// does that). Only files inside the site folder are served; no listing.
//
//   node src/web/serve.mjs [SITE_DIR] [--host ADDRESS] [--port N]   (in any order)
// SITE_DIR defaults to build/web/site, the host to 127.0.0.1, the port to 8080 (0 picks a free
// one). Prints "serving http://HOST:PORT/ from DIR" once listening. Files are streamed, so many
// requests for the big data file at once hold a few buffers each, not the file.
import {createServer} from "node:http";
import {promises as fs} from "node:fs";
import path from "node:path";
import {pipeline} from "node:stream/promises";

const usage = `usage: node src/web/serve.mjs [SITE_DIR] [--host ADDRESS] [--port N]
  SITE_DIR        the built site (default build/web/site)
  --host ADDRESS  the address to listen on (default 127.0.0.1; 0.0.0.0 for the local network)
  --port N        the port, 0 to 65535 (default 8080; 0 picks a free one)
`;
function refuse(message) {
  console.error(`serve: ${message}\n${usage}`);
  process.exit(2);
}
const args = process.argv.slice(2);
let siteArg = null;
let host = "127.0.0.1";
let port = 8080;
for (let i = 0; i < args.length; i++) {
  const a = args[i];
  if (a === "--help" || a === "-h") {
    process.stdout.write(usage);
    process.exit(0);
  } else if (a === "--host" || a === "--port") {
    if (i + 1 >= args.length || args[i + 1] === "") refuse(`${a} needs a value`);
    const v = args[++i];
    if (a === "--host") host = v;
    else if (/^[0-9]{1,5}$/.test(v) && Number(v) <= 65535) port = Number(v);
    else refuse(`--port takes 0 to 65535, not ${v}`);
  } else if (a.startsWith("-")) {
    refuse(`unknown option ${a}`);
  } else if (siteArg !== null) {
    refuse(`one site folder, not ${siteArg} and ${a}`);
  } else {
    siteArg = a;
  }
}
const site = path.resolve(siteArg || "build/web/site");
try {
  if (!(await fs.stat(site)).isDirectory()) refuse(`${site} is not a folder`);
} catch {
  refuse(`no site folder ${site} (scripts/web-build makes build/web/site)`);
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

// The file's real path when it is a regular file inside the site folder, else null.
async function fileInside(p) {
  try {
    const real = await fs.realpath(p);
    const root = await fs.realpath(site);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    return (await fs.stat(real)).isFile() ? real : null;
  } catch {
    return null;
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
    let body = types[ext] ? await fileInside(file) : null;
    if (!body) {
      res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
      return;
    }
    const accept = String(req.headers["accept-encoding"] || "");
    let encoding = null;
    for (const [enc, suffix] of [["br", ".br"], ["gzip", ".gz"]]) {
      const packed = new RegExp(`\\b${enc}\\b`).test(accept) ? await fileInside(file + suffix) : null;
      if (packed) {
        body = packed;
        encoding = enc;
        break;
      }
    }
    // The size sent is the size of the file opened, whatever happens to the path meanwhile.
    const handle = await fs.open(body, "r");
    let size;
    try {
      size = (await handle.stat()).size;
    } catch (e) {
      await handle.close();
      throw e;
    }
    const headers = {
      "Content-Type": types[ext],
      "Content-Length": size,
      "Cache-Control": "no-cache",
      "Vary": "Accept-Encoding",
      "X-Content-Type-Options": "nosniff",
    };
    if (encoding) headers["Content-Encoding"] = encoding;
    res.writeHead(200, headers);
    if (req.method === "HEAD" || size === 0) {
      await handle.close();
      res.end();
      return;
    }
    // A client that goes away mid-file ends the stream and closes the file; nothing is left open.
    await pipeline(handle.createReadStream({end: size - 1, autoClose: true}), res)
        .catch(() => res.destroy());
  } catch (e) {
    if (!res.headersSent) res.writeHead(500).end();
    else res.destroy();
  }
});

server.listen(port, host, () => {
  const a = server.address();
  console.log(`serving http://${a.address}:${a.port}/ from ${site}`);
});
