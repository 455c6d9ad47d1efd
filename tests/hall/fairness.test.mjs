// Work charged to whoever asks for it: senders take turns for the replays,
// and a recording cannot buy a long replay by claiming a long time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  startServer,
  record,
  gameScript,
  longRecording,
  claimedRecording,
  submit,
  submitFrom,
  serverEndOf,
  waitFor,
  within,
  replayChildren,
} from './server.mjs';

test("one address's many long replays hold up another's submission by one replay at most", async () => {
  const long = longRecording();
  const short = record({ seed: 71, script: gameScript('OTHER') });
  const server = await startServer(['--workers', '1']);
  try {
    let longAnswered = 0;
    const sender = '127.0.0.2';
    const longs = [];
    for (let i = 0; i < 5; ++i) {
      const submission = submitFrom(server, long, sender);
      const port = await submission.sent;
      await waitFor(
        'the server to read the submission',
        () => serverEndOf(server, port, sender)?.unread === 0,
      );
      longs.push(
        submission.answer.then((answer) => {
          ++longAnswered;
          return answer;
        }),
      );
      if (i === 0) await waitFor('the first replay to start', () => replayChildren(server).length > 0);
    }
    // One replaying and four waiting: as many as one address may have.
    const sixth = await within(submitFrom(server, long, sender).answer, 'the sixth to be refused');
    assert.equal(sixth.status, 429, sixth.text);
    assert.ok(Number(sixth.headers['retry-after']) >= 1);

    const other = await within(submitFrom(server, short, '127.0.0.3').answer, 'the other address');
    assert.equal(other.status, 201, other.text + server.log().slice(-3000));
    assert.equal(other.json.games[0].name, 'OTHER');
    assert.ok(longAnswered <= 1, `${longAnswered} of the first address's replays went before`);
    for (const answer of await within(Promise.all(longs), 'the long replays', 120000))
      assert.ok([200, 201].includes(answer.status), answer.text);
  } finally {
    await server.stop();
  }
});

test('a recording that claims a day of the demo after its one key is refused without replaying the day', async () => {
  const day = claimedRecording({ keys: 'at 100000\nkey Space\n', endUs: 86_400_000_000 });
  assert.ok(day.length < 1000);
  const server = await startServer();
  try {
    const answer = await within(submit(server, day), 'the answer');
    assert.equal(answer.status, 422, answer.text);
    assert.equal(answer.json.field, 'time');
    assert.match(answer.json.message, /play frames after the last key, longer than any game lasts/);
  } finally {
    await server.stop();
  }
});
