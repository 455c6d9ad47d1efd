#!/usr/bin/env node
// The memory a zizuvu-server takes while 2,000 clients send a 1 MiB body
// each and stop one byte short, on loopback only:
//   node bench/hall-bodies.mjs SERVER [PEER_SERVER]
// The clients come from 40 addresses of 127.0.2.0/24, 50 each, within the
// connections one address may hold. Prints each server's resident memory
// before, its peak (VmHWM) and what stays once the clients are gone, beside
// the bound the server's limits set: 64 MiB of bodies, 24 KiB of read buffer
// for each connection, over what it takes idle.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import net from 'node:net';

const clients = 2000;
const addresses = 40;
const bodyBytes = 1 << 20;
const deadlineMs = 120000;

function memoryMiB(pid, field) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`${field}:\\s+(\\d+) kB`).exec(status)[1]) / 1024;
}

async function start(binary) {
  const scratch = mkdtempSync(join(tmpdir(), 'zizuvu-bodies-'));
  const child = spawn(binary, ['--listen', '127.0.0.1:0', '--db', join(scratch, 'hall.sqlite')], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const port = await new Promise((done, fail) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /listening on http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (found) done(Number(found[1]));
    });
    child.on('exit', (code) => fail(new Error(`${binary} exited ${code}`)));
  });
  return {
    port,
    pid: child.pid,
    stop() {
      child.kill('SIGTERM');
      return new Promise((done) => child.on('exit', done)).then(() =>
        rmSync(scratch, { recursive: true, force: true }),
      );
    },
  };
}

// One client: headers, then all of the body but its last byte, as fast as
// the server takes it; resolves when it has sent that or the server has
// answered or closed.
function client(port, index) {
  return new Promise((done) => {
    const socket = net.connect({
      port,
      host: '127.0.0.1',
      localAddress: `127.0.2.${1 + (index % addresses)}`,
    });
    const chunk = Buffer.alloc(64 << 10, 0x61);
    let left = bodyBytes - 1;
    let finished = false;
    const finish = () => {
      if (!finished) {
        finished = true;
        done(socket);
      }
    };
    socket.on('error', finish);
    socket.on('close', finish);
    socket.on('data', finish);
    socket.on('connect', () => {
      socket.write(`POST /api/v1/runs HTTP/1.1\r\nHost: x\r\nContent-Length: ${bodyBytes}\r\n\r\n`);
      const pour = () => {
        while (left > 0 && !finished) {
          const piece = chunk.subarray(0, Math.min(left, chunk.length));
          left -= piece.length;
          if (!socket.write(piece)) return socket.once('drain', pour);
        }
        finish();
      };
      pour();
    });
  });
}

async function measure(binary) {
  const server = await start(binary);
  const before = memoryMiB(server.pid, 'VmRSS');
  const sockets = [];
  const pending = [];
  for (let i = 0; i < clients; ++i) {
    pending.push(client(server.port, i).then((socket) => sockets.push(socket)));
    if (i % 100 === 99) await new Promise((done) => setImmediate(done));
  }
  const timeout = new Promise((done) => setTimeout(done, deadlineMs).unref());
  await Promise.race([Promise.all(pending), timeout]);
  const peakWhileHeld = memoryMiB(server.pid, 'VmHWM');
  for (const socket of sockets) socket.destroy();
  await new Promise((done) => setTimeout(done, 3000));
  const after = memoryMiB(server.pid, 'VmRSS');
  const peak = memoryMiB(server.pid, 'VmHWM');
  await server.stop();
  return { before, peak: Math.max(peak, peakWhileHeld), after };
}

const servers = process.argv.slice(2);
if (servers.length === 0) {
  console.error('usage: node bench/hall-bodies.mjs SERVER [PEER_SERVER]');
  process.exit(64);
}
const boundExtra = 64 + (clients * 24) / 1024;
console.log(`${clients} bodies of 1 MiB, each one byte short, from ${addresses} addresses`);
console.log('server                          before MiB   peak MiB   after MiB   bound MiB');
for (const binary of servers) {
  const { before, peak, after } = await measure(binary);
  const name = binary.length > 30 ? `...${binary.slice(-27)}` : binary;
  console.log(
    `${name.padEnd(30)} ${before.toFixed(1).padStart(10)} ${peak.toFixed(1).padStart(10)} ` +
      `${after.toFixed(1).padStart(11)} ${(before + boundExtra).toFixed(1).padStart(11)}`,
  );
}
