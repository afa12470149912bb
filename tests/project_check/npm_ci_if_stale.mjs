#!/usr/bin/env node
// Installs the checker's packages with `npm ci`, unless node_modules already
// holds exactly what package-lock.json names (npm keeps a copy of the packages
// it installed in node_modules/.package-lock.json).
//
//   node npm_ci_if_stale.mjs [NPM]

import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';

const here = path.dirname(fileURLToPath(import.meta.url));
const npm = process.argv[2] ?? 'npm';

function installedPackages(file) {
    try {
        const packages = { ...JSON.parse(readFileSync(path.join(here, file), 'utf8')).packages };
        delete packages['']; // the root entry is only in package-lock.json
        return packages;
    } catch {
        return null;
    }
}

const wanted = installedPackages('package-lock.json');
if (!wanted) {
    console.error('npm_ci_if_stale: package-lock.json is missing or unreadable');
    process.exit(2);
}
if (isDeepStrictEqual(installedPackages('node_modules/.package-lock.json'), wanted)) {
    console.log('node_modules matches package-lock.json; nothing to install');
    process.exit(0);
}

const result = spawnSync(npm, ['ci', '--ignore-scripts', '--no-audit', '--no-fund'], { cwd: here, stdio: 'inherit' });
if (result.error) {
    console.error(`npm_ci_if_stale: cannot run ${npm}: ${result.error.message}`);
    process.exit(2);
}
process.exit(result.status ?? 1);
