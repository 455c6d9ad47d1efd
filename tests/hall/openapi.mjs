// Holds the hall's answers to its OpenAPI description.
import { validate, resolve } from './schema.mjs';

// The description `server` serves.
export async function descriptionOf(server) {
  const response = await fetch(`${server.url}/api/v1/openapi.json`);
  if (response.status !== 200) throw new Error(`no description: ${response.status}`);
  return response.json();
}

// What is wrong with an answer { status, contentType, body } to `method` on
// the path `template` under `description`, the hall's OpenAPI description:
// empty when it fits.
export function answerProblems(description, method, template, { status, contentType, body }) {
  const operation = description.paths[template]?.[method];
  if (!operation) return [`the description has no ${method} ${template}`];
  let response = operation.responses[String(status)];
  if (!response) return [`${status} is not listed for ${method} ${template}`];
  if (response.$ref) response = resolve(description, response.$ref);
  if (!response.content) return body === '' ? [] : [`${status} of ${method} ${template} has a body`];
  const type = (contentType ?? '').split(';')[0].trim();
  const media = response.content[type];
  if (!media) return [`${type} is not listed for ${status} of ${method} ${template}`];
  const values = type === 'application/x-ndjson' ? body.split('\n').filter(Boolean) : [body];
  return values.flatMap((text) => {
    try {
      return validate(media.schema, JSON.parse(text), description);
    } catch (error) {
      if (error instanceof SyntaxError) return [`not JSON: ${text.slice(0, 80)}`];
      throw error;
    }
  });
}

// What is wrong with the answer `answer` (as get and submit give it: {
// status, headers, text }) under the description `server` serves.
export async function servedProblems(server, method, template, answer) {
  const contentType = answer.headers.get('content-type');
  return answerProblems(await descriptionOf(server), method, template, {
    ...answer,
    contentType,
    body: answer.text,
  });
}
