// A game server of the test's own: vendrix-server on a port it chose, with a data folder of its
// own, the development social provider and its demo accounts, and the web build under /play/.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function paths() {
  const need = (name) => {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set (ctest sets it)`);
    return value;
  };
  return { server: need('VENDRIX_SERVER_PROGRAM'), config: need('VENDRIX_SERVER_CONFIG'), play: need('VENDRIX_WEB_PLAY_DIR') };
}

export async function startServer({ dataDir, webRoot } = {}) {
  const p = paths();
  const ownData = !dataDir;
  dataDir = dataDir || mkdtempSync(join(tmpdir(), 'vendrix-web-server-'));
  const settings = ['--config', p.config, '--data_dir', dataDir, '--social', 'true', '--web_root', webRoot || p.play,
    '--access_log', process.env.VENDRIX_WEB_ACCESS_LOG || 'off'];
  const seeded = spawnSync(p.server, [...settings, '--port', '0', 'social', 'seed-demo'], { encoding: 'utf8' });
  if (seeded.status !== 0) throw new Error('seeding the demo accounts failed: ' + seeded.stderr);
  const proc = spawn(p.server, [...settings, '--port', '0'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('vendrix-server did not start: ' + log)), 15000);
    proc.stderr.on('data', (chunk) => {
      log += chunk;
      const m = /listening on [^:]+:(\d+)/.exec(log);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
    proc.on('exit', (code) => { clearTimeout(timer); reject(new Error(`vendrix-server ended (${code}): ${log}`)); });
  });
  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    dataDir,
    log: () => log,
    async stop() {
      if (proc.exitCode === null) {
        const ended = new Promise((resolve) => proc.on('exit', resolve));
        proc.kill('SIGTERM');
        await ended;
      }
      if (ownData) rmSync(dataDir, { recursive: true, force: true });
    },
  };
}
