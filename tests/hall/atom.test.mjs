// The feed check itself: it passes a good feed and names what is wrong
// with broken ones.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { atomProblems } from './atom.mjs';

const goodFeed = `<?xml version="1.0" encoding="utf-8"?>
<feed xmlns="http://www.w3.org/2005/Atom" xmlns:x="urn:example:extension">
  <id>https://hall.example/feed.atom</id>
  <title>New records</title>
  <updated>2026-12-16T22:40:00Z</updated>
  <link rel="self" type="application/atom+xml" href="https://hall.example/feed.atom"/>
  <link rel="alternate" type="text/html" href="https://hall.example/"/>
  <author><name>The hall</name></author>
  <entry>
    <id>https://hall.example/runs/2#score</id>
    <title type="text">Record: 200 by &lt;b&gt; &amp; ]]&gt;</title>
    <updated>2026-12-16T22:40:00Z</updated>
    <link href="https://hall.example/runs/2"/>
    <summary><![CDATA[a <summary> in CDATA]]></summary>
    <x:extra x:note="kept">an extension</x:extra>
  </entry>
  <entry>
    <id>tag:hall.example,2026:record-1</id>
    <title>Record: 100</title>
    <updated>2026-12-16T23:40:00+02:00</updated>
    <published>2026-12-16T21:00:00.5Z</published>
    <content type="text">no link, but content</content>
  </entry>
</feed>
`;

test('a good feed has no problems, whatever its spelling', () => {
  assert.deepEqual(atomProblems(goodFeed), []);
  assert.deepEqual(atomProblems(Buffer.from(goodFeed)), []);
  const prefixed = goodFeed
    .replace('xmlns="http://www.w3.org/2005/Atom"', 'xmlns:a="http://www.w3.org/2005/Atom"')
    .replace(/<(\/?)(feed|id|title|updated|link|author|name|entry|summary|published|content)\b/g, '<$1a:$2');
  assert.notEqual(prefixed, goodFeed);
  assert.deepEqual(atomProblems(prefixed), []);
  const empty = goodFeed.replace(/<entry>[\s\S]*<\/entry>\n/, '');
  assert.doesNotMatch(empty, /<entry>/);
  assert.deepEqual(atomProblems(empty), []);
});

// Each broken feed, made from the good one, and what its problems must say.
const broken = [
  [
    'an entry without an id',
    (f) => f.replace('<id>tag:hall.example,2026:record-1</id>', ''),
    /entry 2 has 0 id elements/,
  ],
  [
    'the feed without an id',
    (f) => f.replace('<id>https://hall.example/feed.atom</id>', ''),
    /the feed has 0 id elements/,
  ],
  [
    'an entry without a title',
    (f) => f.replace('<title>Record: 100</title>', ''),
    /entry 2 has 0 title elements/,
  ],
  [
    'an entry without updated',
    (f) => f.replace('<updated>2026-12-16T23:40:00+02:00</updated>', ''),
    /entry 2 has 0 updated elements/,
  ],
  [
    'a month 13',
    (f) => f.replace('2026-12-16T23:40:00+02:00', '2026-13-16T23:40:00+02:00'),
    /doesn't allow value '2026-13-16/,
  ],
  [
    'a date with no zone',
    (f) => f.replace('2026-12-16T23:40:00+02:00', '2026-12-16T21:40:00'),
    /entry 2's updated .* is no RFC 3339 date/,
  ],
  [
    'a lower-case t',
    (f) => f.replace('2026-12-16T23:40:00+02:00', '2026-12-16t21:40:00Z'),
    /doesn't allow value '2026-12-16t/,
  ],
  [
    'a 30th of February',
    (f) => f.replace('2026-12-16T23:40:00+02:00', '2026-02-30T21:40:00Z'),
    /doesn't allow value '2026-02-30/,
  ],
  [
    'a bad published date',
    (f) => f.replace('2026-12-16T21:00:00.5Z', '2026-12-16T21:00:00.5'),
    /entry 2's published .* is no RFC 3339 date/,
  ],
  [
    'a duplicate entry id',
    (f) => f.replace('tag:hall.example,2026:record-1', 'https://hall.example/runs/2#score'),
    /entry 2's id .* is also entry 1's/,
  ],
  [
    'an entry id as the feed',
    (f) => f.replace('tag:hall.example,2026:record-1', 'https://hall.example/feed.atom'),
    /also the feed/,
  ],
  ['a relative id', (f) => f.replace('tag:hall.example,2026:record-1', '/runs/1'), /absolute IRI/],
  [
    'an entry updated after its feed',
    (f) => f.replace('2026-12-16T23:40:00+02:00', '2026-12-16T23:40:00Z'),
    /after the feed/,
  ],
  [
    'an entry with neither link nor content',
    (f) => f.replace('<content type="text">no link, but content</content>', ''),
    /neither/,
  ],
  [
    'an entry whose only link is another kind',
    (f) => f.replace('<link href="https://hall.example/runs/2"/>', '<link rel="related" href="/x"/>'),
    /neither/,
  ],
  ['no author anywhere', (f) => f.replace('<author><name>The hall</name></author>', ''), /no author/],
  ['no self link', (f) => f.replace(/<link rel="self"[^>]*>/, ''), /self/],
  [
    'markup in a text title',
    (f) => f.replace('Record: 100', 'Record: <b>100</b>'),
    /title has extra content: b/,
  ],
  [
    'an unknown Atom element',
    (f) => f.replace('<x:extra', '<rating').replace('</x:extra>', '</rating>').replace(' x:note="kept"', ''),
    /extra content: rating/,
  ],
  ['an unescaped ampersand', (f) => f.replace('Record: 100', 'Record: 1 & 2'), /parser error/],
  ['an Esc character', (f) => f.replace('Record: 100', 'Record: \u001b100'), /invalid Char value 27/],
  [
    'a byte that is not UTF-8',
    (f) => Buffer.concat([Buffer.from(f.slice(0, 400)), Buffer.from([0xff]), Buffer.from(f.slice(400))]),
    /not proper UTF-8/,
  ],
  ['a document type', (f) => f.replace('<feed', '<!DOCTYPE feed [<!ENTITY e "x">]>\n<feed'), /document type/],
  [
    'another root',
    (f) =>
      f
        .replace(/<feed[\s\S]*?<entry>/, '<entry xmlns="http://www.w3.org/2005/Atom">')
        .replace(/<\/entry>[\s\S]*$/, '</entry>'),
    /not an Atom feed/,
  ],
];

for (const [name, breakIt, said] of broken) {
  test(`the check catches ${name}`, () => {
    const feed = breakIt(goodFeed);
    assert.notEqual(feed.toString(), goodFeed, 'the case changes the feed');
    const problems = atomProblems(feed);
    assert.ok(problems.length > 0, 'some problem is found');
    assert.match(problems.join('\n'), said);
  });
}
