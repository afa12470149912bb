// Runs check_project.mjs on the fixture projects the way a test of the
// generator does, and holds it to the exact verdicts a Flutter developer's
// analyzer would give.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const checker = path.join(here, 'check_project.mjs');
const fixture = (name) => path.join(here, 'fixtures', name);

function check(...dirs) {
    const run = spawnSync(process.execPath, [checker, ...dirs], { encoding: 'utf8', timeout: 60000 });
    return {
        status: run.status,
        stderr: run.stderr,
        stdout: run.stdout,
        report: run.status === 0 || run.status === 1 ? JSON.parse(run.stdout) : null,
    };
}

const verdicts = (project) => project.problems.map(({ file, line, kind }) => `${file}:${line} ${kind}`);

function withTemporaryFolder(body) {
    const dir = mkdtempSync(path.join(tmpdir(), 'project-check-'));
    try {
        body(dir);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
}

test('good projects pass, with the tool folders left out', () => {
    const run = check(fixture('good_counter'), fixture('good_getx'));
    assert.equal(run.status, 0, run.stdout + run.stderr);
    const [counter, getx] = run.report.projects;
    assert.equal(counter.dir, fixture('good_counter'));
    // Dart, YAML, build.gradle.kts, settings.gradle.kts and MainActivity.kt.
    assert.equal(counter.files, 8);
    // The broken files under .dart_tool/ and build/ are not counted.
    assert.equal(getx.files, 18);
    assert.deepEqual([...verdicts(counter), ...verdicts(getx)], []);
});

test('the bad project reports each fault where it is', () => {
    const run = check(fixture('bad_app'));
    assert.equal(run.status, 1, run.stderr);
    const [project] = run.report.projects;
    assert.deepEqual(verdicts(project), [
        'analysis_options.yaml:2 unresolved-include',
        'android/app/build.gradle:1 syntax',
        'android/app/build.gradle.kts:9 syntax',
        'android/app/src/main/kotlin/com/example/bad_app/MainActivity.kt:5 syntax',
        'l10n.yaml:2 syntax',
        'lib/main.dart:2 unused-import', // get: nothing used
        'lib/main.dart:3 undeclared-import', // http: not declared
        'lib/main.dart:4 undeclared-import', // mockito: dev dependency under lib/
        'lib/main.dart:6 unused-import', // relative import, nothing used
        'lib/main.dart:7 unused-import', // shown name never used
        'lib/main.dart:8 unused-import', // own-package import, prefix never used
        'lib/main.dart:9 unresolved-import',
        'lib/src/broken.dart:2 syntax',
        'lib/src/counter_controller.dart:1 unused-import', // only GetX and own names
        'test/widget_test.dart:1 unused-import', // only flutter_test names
    ]);
    const messages = project.problems.map((problem) => problem.message);
    assert.ok(messages.includes('"accentColor" is shown from "src/palette.dart" but never used'), messages.join('\n'));
    assert.ok(messages.some((m) => m.includes('"mockito"') && m.includes('dev dependency')), messages.join('\n'));
});

test('one bad project among good ones fails the run', () => {
    const run = check(fixture('good_counter'), fixture('bad_app'));
    assert.equal(run.status, 1);
    assert.deepEqual(run.report.projects.map((project) => project.problems.length > 0), [false, true]);
});

test('a folder without a manifest or with unreadable files is reported', () => {
    withTemporaryFolder((dir) => {
        mkdirSync(path.join(dir, 'lib'));
        writeFileSync(path.join(dir, 'lib', 'main.dart'), Buffer.from([0x76, 0x61, 0x72, 0x20, 0xe9, 0x3b]));
        const run = check(dir);
        assert.equal(run.status, 1);
        assert.deepEqual(verdicts(run.report.projects[0]), ['lib/main.dart:1 unreadable', 'pubspec.yaml:1 pubspec']);
    });
});

test('usage and set-up errors exit with 2 and print no report', () => {
    const noFolder = check();
    assert.equal(noFolder.status, 2);
    assert.match(noFolder.stderr, /usage: node check_project\.mjs DIR/);
    assert.equal(noFolder.stdout, '');

    const missing = check(path.join(here, 'fixtures', 'no_such_project'));
    assert.equal(missing.status, 2);
    assert.match(missing.stderr, /does not exist/);

    withTemporaryFolder((dir) => {
        // A copy away from node_modules cannot find its grammars.
        const copy = path.join(dir, 'check_project.mjs');
        copyFileSync(checker, copy);
        const run = spawnSync(process.execPath, [copy, fixture('good_counter')], { encoding: 'utf8', timeout: 60000 });
        assert.equal(run.status, 2);
        assert.match(run.stderr, /npm ci/);
        assert.equal(run.stdout, '');
    });
});
