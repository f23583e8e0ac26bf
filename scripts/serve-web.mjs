#!/usr/bin/env node
// Serves a folder of static files on the loopback address, for playing the
// page locally and for its tests: scripts/serve-web.mjs FOLDER [--port N].
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.json': 'application/json',
  // The page's web app manifest; its service worker is a .js file.
  '.webmanifest': 'application/manifest+json',
};

// The file a request names inside `root`, or nothing: a path that leaves the
// folder, names no regular file or cannot be decoded is not served.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) return null;
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + name);
  if (!file.startsWith(root + path.sep)) return null;
  try {
    const real = fs.realpathSync(file);
    if (!real.startsWith(root + path.sep) || !fs.statSync(real).isFile()) return null;
    return real;
  } catch {
    return null;
  }
}

// Starts serving `folder` at `port` (0: any free port); resolves to the server
// once it listens.
export function serve(folder, port, host = '127.0.0.1') {
  const root = fs.realpathSync(folder);
  const server = http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    const file = fileFor(root, request.url);
    if (!file) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('Not found\n');
      return;
    }
    const type = kTypes[path.extname(file)] || 'application/octet-stream';
    response.writeHead(200, {'Content-Type': type, 'Content-Length': fs.statSync(file).size,
                             'Cache-Control': 'no-cache'});
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let port = 8080;
  let folder = null;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--port' && i + 1 < args.length) {
      port = Number(args[++i]);
    } else if (!folder) {
      folder = args[i];
    } else {
      folder = null;
      break;
    }
  }
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve-web.mjs FOLDER [--port N]');
    process.exit(2);
  }
  serve(folder, port).then((server) => {
    console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  }, (error) => {
    console.error(`serve-web: cannot listen on port ${port}: ${error.message}`);
    process.exit(1);
  });
}
