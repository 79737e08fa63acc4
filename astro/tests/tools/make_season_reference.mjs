// Prints reference instants of equinoxes and solstices from astronomy-engine
// (npm, 2.1.19) as dynamical time (TT) day numbers (days since 1899-12-30),
// for the season tests of years at the edges of the coefficient sets. Run once
// by hand:  NODE_PATH=/tmp/node_modules node make_season_reference.mjs
import { Astronomy, Day0Offset } from './ephemeris_common.mjs';

for (const year of [-1000, 999, 1000, 1500, 1582, 2000, 3000]) {
    const s = Astronomy.Seasons(year);
    const rows = [['December solstice', s.dec_solstice, 0], ['March equinox', s.mar_equinox, 1],
        ['June solstice', s.jun_solstice, 2], ['September equinox', s.sep_equinox, 3]];
    for (const [name, t, code] of rows)
        console.log(`{ ${year}, ${code}, ${(t.tt + Day0Offset).toFixed(6)} }, // ${name}, UT ${t.date.toISOString()}`);
}
