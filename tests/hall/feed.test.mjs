// The feed of new records as a feed reader takes it from the real server:
// valid Atom, an entry for each record with a link to its run, every name
// escaped, and found from the pages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, record, gameScript, submit, get } from './server.mjs';
import { atomProblems } from './atom.mjs';
import { request as httpRequest } from 'node:http';

let server;

before(async () => {
  server = await startServer();
});
after(async () => {
  const end = await server.stop();
  assert.equal(end.code, 0);
});

// The feed's entries, newest first, each as the text between its tags.
const entries = (feed) => [...feed.matchAll(/<entry>([\s\S]*?)<\/entry>/g)].map(([, entry]) => entry);

test('an empty hall has a valid feed with no entries', async () => {
  const feed = await get(server, '/feed.atom');
  assert.equal(feed.status, 200, feed.text);
  assert.equal(feed.headers.get('content-type'), 'application/atom+xml; charset=utf-8');
  assert.deepEqual(atomProblems(feed.text), []);
  assert.deepEqual(entries(feed.text), []);
});

// A recording of a game named `name` on the board of practice pace `pace`,
// where it is the first game and so a record.
const pacedRecording = (seed, name, pace) =>
  record({ seed, script: gameScript(name) }).replace('# fps 120\n', `# fps 120\n# pace ${pace}\n`);

test('each new record is an entry of a valid feed that links its run and escapes its name', async () => {
  const first = await submit(server, pacedRecording(11, 'ALICE', 90));
  assert.equal(first.status, 201, first.text);
  // Markup in the name the game takes at its name entry.
  const second = await submit(server, pacedRecording(23, ']]><&b', 80));
  assert.equal(second.status, 201, second.text);
  for (const { json } of [first, second]) assert.ok(json.score > 0, 'the game ranks');

  const feed = await get(server, '/feed.atom');
  assert.equal(feed.status, 200, feed.text);
  assert.equal(feed.headers.get('content-type'), 'application/atom+xml; charset=utf-8');
  assert.deepEqual(atomProblems(feed.text), []);
  const found = entries(feed.text);
  const linksRun = (entry, run) =>
    new RegExp(`<link rel="alternate" type="text/html" href="http://[^"]+/runs/${run}"/>`).test(entry);
  // The newer record first.
  assert.ok(linksRun(found[0], second.json.id), feed.text);
  assert.ok(
    found[0].includes(`normal speed score board, pace 80%: ${second.json.score} by ]]&gt;&lt;&amp;b</title>`),
    found[0],
  );
  const alice = found.find((entry) => linksRun(entry, first.json.id));
  assert.ok(alice, feed.text);
  assert.ok(
    alice.includes(`normal speed score board, pace 90%: ${first.json.score} by ALICE</title>`),
    alice,
  );
  assert.doesNotMatch(feed.text, /<&b/);
});

test('the pages lead a feed reader to the feed', async () => {
  const page = await get(server, '/');
  assert.equal(page.status, 200);
  assert.match(
    page.text,
    /<link rel="alternate" type="application\/atom\+xml" href="\/feed\.atom" title="[^"]+">/,
  );
  assert.match(page.text, /<footer>[\s\S]*<a href="\/feed\.atom"/);
});

// The feed asked for with the Host header `host`.
function feedFor(url, host) {
  return new Promise((resolve, reject) => {
    const request = httpRequest(`${url}/feed.atom`, { headers: { host } }, (response) => {
      let text = '';
      response.setEncoding('utf8');
      response.on('data', (chunk) => (text += chunk));
      response.on('end', () => resolve(text));
    });
    request.on('error', reject);
    request.end();
  });
}

test("the feed's links name the host asked for only when it is a host", async () => {
  const links = (feed) => [...feed.matchAll(/href="([^"]+)"/g)].map(([, href]) => href);
  const named = await feedFor(server.url, 'Hall.Example:8080');
  assert.deepEqual(atomProblems(named), []);
  assert.ok(links(named).length > 0, named);
  for (const href of links(named)) assert.match(href, /^http:\/\/hall\.example:8080\//);
  const hostile = await feedFor(server.url, 'x"><script>');
  assert.deepEqual(atomProblems(hostile), []);
  for (const href of links(hostile)) assert.match(href, /^http:\/\/localhost\//);
});

test('a hall told its address makes every link and id of its feed from it', async () => {
  const told = await startServer(['--public-url', 'https://hall.example/zizuvu/']);
  try {
    assert.equal((await submit(told, record({ seed: 5, script: gameScript('ADDR') }))).status, 201);
    const feed = await feedFor(told.url, 'elsewhere.example');
    assert.deepEqual(atomProblems(feed), []);
    const addresses = [...feed.matchAll(/(?:href="|<id>)([^"<]+)/g)].map(([, address]) => address);
    assert.ok(addresses.length >= 3, feed);
    for (const address of addresses) assert.match(address, /^https:\/\/hall\.example\/zizuvu\//);
  } finally {
    assert.equal((await told.stop()).code, 0);
  }
});
