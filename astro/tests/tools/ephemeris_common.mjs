// What the fixture generators of the astronomy tests share: astronomy-engine
// (npm, 2.1.19, MIT licence, Don Cross, github.com/cosinekitty/astronomy),
// the day numbers, the places, the pseudo-random days, the search for every
// event of a kind in a window, and the rows of rise, transit and set.
// Imported by the make_*.mjs scripts beside it; NODE_PATH as they say.
//
// Conventions of the rise, transit and set events:
//   Sun:  the centre at -0.8333 deg geometric altitude (SearchAltitude).
//   Moon: the upper limb at -34' refraction, topocentric (SearchRiseSet).
//   Transit: topocentric hour angle 0 (SearchHourAngle); for the Moon it
//   coincides with the geocentric one, the parallax in hour angle being 0 on
//   the meridian.
//   Observer at height 0; longitude in the tables east positive.
// Every event within [day - 0.5, day + 1.5] UT is listed, so that a test can
// take the one nearest to its result also when it falls outside the day.
import { createRequire } from 'module';
const require = createRequire(import.meta.url);
export const Astronomy = require('astronomy-engine');

// J2000 (2000-01-01 12h UT) as a day number (days since 1899-12-30). Added to
// an instant's ut it gives the straight time line, which equals TDateTime
// from 1899-12-30 on.
export const Day0Offset = 36526.5;

export const places = [
    { lat: 51.6, lon: 7.5 },   // the example place: Nordrhein-Westfalen
    { lat: 54.3, lon: 10.1 },  // Kiel
    { lat: 47.6, lon: 12.3 },  // Alpine border
    { lat: 52.5, lon: 13.4 },  // Berlin
];

// ut of 0h UT of a date written 'yyyy-mm-dd'.
export function utOfDate(text) {
    return Astronomy.MakeTime(new Date(text + 'T00:00:00Z')).ut;
}

// A source of pseudo-random days of 1950..2100 from a fixed seed: each call
// gives the ut of 0h of the next Count days, going on from the last call.
export function randomDays(seed) {
    const firstUt = Astronomy.MakeTime(new Date(Date.UTC(1950, 0, 1))).ut;
    const lastUt = Astronomy.MakeTime(new Date(Date.UTC(2100, 11, 31))).ut;
    return count => {
        const days = [];
        for (let i = 0; i < count; ++i) {
            seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
            days.push(Math.floor(firstUt + 0.5 + seed / 4294967296 * (lastUt - firstUt)) - 0.5);
        }
        return days;
    };
}

// Every event that Search(t) finds from the window's start up to its end:
// Search returns the first one at or after t, or null.
export function eventsInWindow(search, dayUt) {
    const out = [];
    const to = Astronomy.MakeTime(dayUt + 1.5);
    let t = Astronomy.MakeTime(dayUt - 0.5);
    for (;;) {
        const found = search(t);
        if (found === null || found.ut > to.ut)
            break;
        out.push(found);
        t = found.AddDays(0.01);
    }
    return out;
}

// The first rise ('R'), transit ('T') or set ('S') of the body at or after t.
function riseTransitSet(kind, body, obs, t) {
    if (kind === 'T')
        return Astronomy.SearchHourAngle(body, obs, 0, t, +1).time;
    const dir = kind === 'R' ? +1 : -1;
    return body === Astronomy.Body.Sun
        ? Astronomy.SearchAltitude(body, obs, dir, t, 3, -0.8333)
        : Astronomy.SearchRiseSet(body, obs, dir, t, 3);
}

// The table rows of every rise, transit and set of the Sun and the Moon in
// the window of the day, at the place.
export function riseTransitSetRows(place, dayUt) {
    const rows = [];
    const obs = new Astronomy.Observer(place.lat, place.lon, 0);
    for (const [bodyName, body] of [['Sun', Astronomy.Body.Sun], ['Moon', Astronomy.Body.Moon]])
        for (const kind of ['R', 'T', 'S'])
            for (const e of eventsInWindow(t => riseTransitSet(kind, body, obs, t), dayUt))
                rows.push(`    { ${place.lat}, ${place.lon}, ${(dayUt + Day0Offset).toFixed(1)}, ${bodyName === 'Sun'}, '${kind}', ${(e.ut + Day0Offset).toFixed(7)} },`);
    return rows;
}

// The C++ row type of those rows.
export function riseTransitSetStruct(name) {
    return `struct ${name} {
    double Latitude;      // deg, north positive
    double LongitudeEast; // deg, east positive
    double Day;           // the UT day asked for, 0h
    bool IsSun;
    char Kind;            // 'R' rise, 'T' transit, 'S' set
    double Instant;       // UT
};`;
}
