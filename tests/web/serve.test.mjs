// `sorvel web`: the page's files and nothing else, on 127.0.0.1 only.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { siteDir, tool } from './fixtures.mjs';

let server;
let port;

before(async () => {
  server = spawn(tool, ['web', '--no-open', '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
  const address = await new Promise((resolve, reject) => {
    let printed = '';
    server.stdout.on('data', (chunk) => {
      printed += chunk;
      const found = printed.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (found) resolve(found);
    });
    server.on('exit', (code) => reject(new Error(`sorvel web exited (${code})`)));
  });
  port = Number(address[1]);
});

after(() => server?.kill());

// A raw request, so that paths reach the server exactly as written.
function request(target, { method = 'GET', host = `127.0.0.1:${port}` } = {}) {
  return new Promise((resolve, reject) => {
    const sent = http.request({ host: '127.0.0.1', port, method, path: target, headers: { Host: host } }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, type: response.headers['content-type'], body: Buffer.concat(chunks) }));
    });
    sent.on('error', reject);
    sent.end();
  });
}

test('serves every file of the page with its type', async () => {
  const index = await request('/?High=0.7');
  assert.equal(index.status, 200);
  assert.match(index.type, /^text\/html/);
  assert.deepEqual(index.body, fs.readFileSync(path.join(siteDir, 'index.html')));
  const module = await request('/sorvel.wasm');
  assert.equal(module.type, 'application/wasm');
  assert.deepEqual(module.body, fs.readFileSync(path.join(siteDir, 'sorvel.wasm')));
  assert.match((await request('/js/processor.js')).type, /^text\/javascript/);
  assert.equal((await request('/style.css', { method: 'HEAD' })).status, 200);
});

test('refuses what is not one of the page\'s files, other methods and other hosts', async (t) => {
  const cases = [
    ['/../CMakeLists.txt', {}, 404],
    ['/js/../../sorvel', {}, 404],
    ['/%2e%2e/%2e%2e/etc/passwd', {}, 404],
    ['/etc/passwd', {}, 404],
    ['/js/', {}, 404],
    ['/index.html', { method: 'POST' }, 405],
    ['/index.html', { method: 'DELETE' }, 405],
    ['/index.html', { host: 'attacker.example:80' }, 403],
    ['/index.html', { host: `evil.test:${port}` }, 403],
  ];
  for (const [target, options, status] of cases)
    await t.test(`${options.method ?? 'GET'} ${target} ${options.host ?? ''}`, async () => {
      assert.equal((await request(target, options)).status, status);
    });
  assert.equal((await request('/index.html', { host: `localhost:${port}` })).status, 200);
});

test('listens on 127.0.0.1 only', async () => {
  const addresses = Object.values((await import('node:os')).networkInterfaces())
    .flat()
    .filter((a) => a.family === 'IPv4' && !a.internal);
  for (const { address } of addresses)
    await assert.rejects(
      new Promise((resolve, reject) => http.get({ host: address, port, path: '/' }, resolve).on('error', reject)),
      /ECONNREFUSED/,
    );
});
