#!/usr/bin/env python3
# manual_examples_test.py PROGRAM PAGE
# quelbor-calc's manual page as man shows it on an 80-column terminal, read
# as a person copies from it: no word is broken by hyphenation, each option
# stands on a line of its own with its value name, and every command of the
# page pastes whole and runs (PROGRAM is the quelbor-calc they call) in a
# folder with a loans.csv. Where the text before a command says what it is
# "answered", those lines are its output; an answers.csv a command makes is
# what one quelbor-calc --csv makes of loans.csv. A command whose program is
# not installed (GNU parallel) is named and passed over.
import os
import re
import shutil
import subprocess
import sys
import tempfile

LOANS = (b'id,visa,car,principle,interest,term,income\n'
         b'1,50,200,10000,8,5,3000\n'
         b'"two\nlines",,,9000,8,5,900\n'
         b'3,,,9000,0,5,900\n'
         b'4,1,2,3,4,5,6\n')


def main(program, page):
    env = dict(os.environ, LC_ALL='C.UTF-8', MANWIDTH='80', MAN_KEEP_FORMATTING='')
    text = subprocess.run(['man', '-l', page], env=env, check=True, capture_output=True,
                          text=True).stdout
    lines = text.splitlines()
    failures = []

    broken = [line for line in lines if line.rstrip().endswith('\u2010')]
    if broken:
        failures.append('words broken by hyphenation: %r' % broken)

    # The OPTIONS section's tags sit at the section's indent, the text deeper.
    start = lines.index('OPTIONS')
    end = next(i for i in range(start + 1, len(lines)) if re.match(r'\s{1,3}\S', lines[i]))
    for line in lines[start + 1:end]:
        if re.match(r' {7}-', line) and not re.fullmatch(r' {7}-\S*( [A-Z][A-Z-]*| \[\w+(\|\w+)*\])?', line):
            failures.append('an option runs into its text: %r' % line.strip())

    # Each command with the paragraph before it; consecutive commands are
    # one example, run in order in one folder.
    examples = []
    paragraph = []
    previous_command = False
    blank = True
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        if line.startswith('$ '):
            command = line[2:]
            while command.endswith('\\'):
                i += 1
                command = command[:-1] + lines[i].strip()
            if previous_command:
                examples[-1][1].append(command)
            else:
                # Justified text: the words as one reads them.
                examples.append((' '.join(' '.join(paragraph).split()), [command]))
            previous_command = True
        elif line:
            if blank:
                paragraph = []
            paragraph.append(line)
            previous_command = False
        blank = not line
        i += 1
    if not examples:
        failures.append('the page shows no command')

    whole = subprocess.run([program, '--csv'], input=LOANS, capture_output=True, check=True).stdout
    bin_dir = tempfile.mkdtemp()
    os.symlink(os.path.abspath(program), os.path.join(bin_dir, 'quelbor-calc'))
    path = bin_dir + os.pathsep + os.environ.get('PATH', '')
    for said, commands in examples:
        missing = [c.split()[0] for c in commands if shutil.which(c.split()[0], path=path) is None]
        if missing:
            print('note: not run, %s is not installed: %s' % (missing[0], ' ; '.join(commands)))
            continue
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, 'loans.csv'), 'wb') as loans:
                loans.write(LOANS)
            output = ''
            for command in commands:
                run = subprocess.run(['sh', '-c', command], cwd=folder, capture_output=True, text=True,
                                     env=dict(os.environ, PATH=path), timeout=120)
                if run.returncode != 0:
                    failures.append('%r ended with status %d: %s' % (command, run.returncode, run.stderr))
                output += run.stdout
            for answer in re.findall(r'"([^"]*)"', said) if 'answered' in said else []:
                if answer not in output.splitlines():
                    failures.append('%r does not answer %r: %r' % (commands, answer, output))
            answers = os.path.join(folder, 'answers.csv')
            if os.path.exists(answers):
                with open(answers, 'rb') as made:
                    if made.read() != whole:
                        failures.append('%r makes an answers.csv unlike quelbor-calc --csv < loans.csv'
                                        % commands)
        print('ran: %s' % ' ; '.join(commands))
    shutil.rmtree(bin_dir)

    for failure in failures:
        print('FAIL: ' + failure)
    if failures:
        return 1
    print('PASS')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
