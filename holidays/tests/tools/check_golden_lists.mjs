// Compares the holiday sections of the expected lists in ../golden (every
// date above "Fest- und Gedenktage") with the public holidays of the npm
// package date-holidays, plus its Ostersonntag, Pfingstsonntag and the
// regional Fronleichnam and Mariä Himmelfahrt, which the list counts for the
// whole state. Prints the dates only one side has. Run by hand, not by the tests:
//   cd /tmp && npm install date-holidays@3.39.2
//   NODE_PATH=/tmp/node_modules node check_golden_lists.mjs
import { createRequire } from 'module';
import { readdirSync, readFileSync } from 'fs';
import { fileURLToPath } from 'url';
const require = createRequire(import.meta.url);
const Holidays = require('date-holidays');

const dir = fileURLToPath(new URL('../golden/', import.meta.url));
for (const file of readdirSync(dir).filter(f => f.endsWith('.txt')).sort()) {
    const [state, year] = file.replace('.txt', '').split('_');
    const ours = new Map();
    for (const line of readFileSync(dir + file, 'utf8').split('\n')) {
        if (line.startsWith('Fest- und Gedenktage'))
            break;
        const m = line.match(/^(\d\d)\.(\d\d)\.(\d{4}) - (.*)$/);
        if (m)
            ours.set(`${m[3]}-${m[2]}-${m[1]}`, m[4]);
    }
    const reference = new Map();
    for (const h of new Holidays('DE', state).getHolidays(Number(year)))
        if (h.type === 'public' || /Ostersonntag|Pfingstsonntag|Fronleichnam|Mariä Himmelfahrt/.test(h.name))
            reference.set(h.date.slice(0, 10), `${h.name} (${h.type})`);
    console.log(`${file}: ${ours.size} dates in the list, ${reference.size} in date-holidays`);
    for (const [date, name] of ours)
        if (!reference.has(date))
            console.log(`  only in the list: ${date} ${name}`);
    for (const [date, name] of reference)
        if (!ours.has(date))
            console.log(`  only in date-holidays: ${date} ${name}`);
}
