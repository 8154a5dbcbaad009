// The live view's page: a WebSocket to /ws, a waterfall of the echogram
// columns in the operator's palette, the ping's readouts, the alarm, the
// recording state, the GPS track and the event marks.
"use strict";

(function () {
  const UNITS = {
    m: { factor: 1, name: "m" },
    ft: { factor: 1 / 0.3048, name: "ft" },
    fm: { factor: 1 / 1.8288, name: "fm" },
  };
  // The window multiplies its echogram by this colour at night.
  const NIGHT_FILTER = [120 / 255, 48 / 255, 36 / 255];

  const $ = (id) => document.getElementById(id);
  const waterfall = $("waterfall");
  const wctx = waterfall.getContext("2d");
  const track = $("track");
  const query = new URLSearchParams(location.search);
  const token = query.get("token");

  const state = {
    unit: "m",
    night: null,          // null: follow the program
    programNight: false,
    palette: null,        // [r, g, b] per index
    status: null,
    rangeTop: 0,
    rangeBottom: 0,
    track: [],
    marks: [],
    pings: 0,
  };

  // ---- text ----------------------------------------------------------------
  function depthText(metres, decimals) {
    const u = UNITS[state.unit];
    return (metres * u.factor).toFixed(decimals) + " " + u.name;
  }

  function degrees(value) {
    return value.toFixed(1) + "\u00b0";
  }

  function position(lat, lon) {
    const part = (v, pos, neg) => {
      const a = Math.abs(v);
      const d = Math.floor(a);
      return d + "\u00b0" + ((a - d) * 60).toFixed(3) + "' " + (v < 0 ? neg : pos);
    };
    return part(lat, "N", "S") + " " + part(lon, "E", "W");
  }

  function showStatus() {
    const s = state.status;
    if (!s || s.ping === 0 && s.time_utc === "") {
      $("depth").textContent = "--";
    } else if (s.altitude_m === null) {
      $("depth").textContent = "no bottom";
    } else {
      $("depth").textContent = depthText(s.altitude_m, state.rangeBottom <= 20 ? 2 : 1);
    }
    if (s && (s.ping !== 0 || s.time_utc !== "")) {
      $("ping").textContent = String(s.ping);
      $("depth-small").textContent = s.altitude_m === null ? "no bottom" : depthText(s.altitude_m, 3);
      $("temperature").textContent = s.temperature_c.toFixed(1) + "\u00b0C";
      $("temp-small").textContent = s.temperature_c.toFixed(2) + "\u00b0C";
      $("pitch").textContent = degrees(s.pitch_deg);
      $("roll").textContent = degrees(s.roll_deg);
      $("time").textContent = s.time_utc || "--";
    }
    if (s) {
      $("position").textContent =
        s.latitude === null || s.longitude === null ? "no GPS fix" : position(s.latitude, s.longitude);
      showAlarm(s.alarm);
      showRecording(s.recording, s.log);
    }
    showAxis();
  }

  function showAlarm(text) {
    const alarm = $("alarm");
    alarm.hidden = !text;
    alarm.textContent = text || "";
  }

  function showRecording(recording, log) {
    const r = $("recording");
    r.textContent = recording ? "Recording" : "Not recording";
    r.classList.toggle("on", recording);
    $("log").textContent = log || "--";
  }

  function showLink(up, text) {
    const link = $("link");
    link.textContent = text;
    link.classList.toggle("up", up);
    link.classList.toggle("down", !up);
  }

  // ---- the waterfall -------------------------------------------------------
  function niceStep(span, count) {
    const raw = span / Math.max(1, count);
    const p = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const m of [1, 2, 5, 10])
      if (m * p >= raw) return m * p;
    return 10 * p;
  }

  function showAxis() {
    const axis = $("axis");
    axis.textContent = "";
    const top = state.rangeTop * UNITS[state.unit].factor;
    const bottom = state.rangeBottom * UNITS[state.unit].factor;
    if (!(bottom > top)) return;
    const step = niceStep(bottom - top, 6);
    let first = true;
    for (let v = Math.ceil(top / step) * step; v <= bottom + 1e-9; v += step) {
      const mark = document.createElement("span");
      const at = (v - top) / (bottom - top);
      mark.style.top = at * 100 + "%";
      // The ends' labels stay inside the picture.
      if (at < 0.02) mark.style.transform = "none";
      else if (at > 0.98) mark.style.transform = "translateY(-100%)";
      mark.textContent = Number(v.toFixed(6)).toString() + (first ? " " + UNITS[state.unit].name : "");
      first = false;
      axis.appendChild(mark);
    }
  }

  // The columns shown, newest last, so a change of palette or of night
  // colours redraws the whole picture; the picture itself is kept as pixels
  // and scrolled by one pixel per ping.
  const columns = [];
  const MAX_COLUMNS = 4096;
  let picture = null;

  function colourOf(index) {
    const c = state.palette ? state.palette[index] : [255 - index, 255 - index, 255 - index];
    if (!nightShown()) return c;
    return [c[0] * NIGHT_FILTER[0], c[1] * NIGHT_FILTER[1], c[2] * NIGHT_FILTER[2]];
  }

  // Index 0 is the background, 255 the strongest echo.
  function paintColumn(entry, x) {
    const px = picture.data;
    const w = picture.width;
    const h = picture.height;
    for (let y = 0; y < h; y++) {
      const c = entry.mark !== undefined ? (nightShown() ? [208, 64, 48] : [0, 0, 0])
                                         : colourOf(y < entry.column.length ? entry.column[y] : 0);
      const at = (y * w + x) * 4;
      px[at] = c[0];
      px[at + 1] = c[1];
      px[at + 2] = c[2];
      px[at + 3] = 255;
    }
  }

  function showPicture() {
    wctx.putImageData(picture, 0, 0);
    // The marks' numbers beside their lines.
    wctx.font = "bold 12px sans-serif";
    wctx.textAlign = "right";
    wctx.fillStyle = nightShown() ? "#d04030" : "#000";
    const w = picture.width;
    for (let i = Math.max(0, columns.length - w); i < columns.length; i++)
      if (columns[i].mark !== undefined) wctx.fillText(String(columns[i].mark), w - (columns.length - i) - 2, 12);
  }

  function redrawWaterfall() {
    if (!picture) return;
    const w = picture.width;
    const first = Math.max(0, columns.length - w);
    const empty = { column: [] };
    for (let x = 0; x < w; x++) {
      const i = columns.length - w + x;
      paintColumn(i >= first ? columns[i] : empty, x);
    }
    showPicture();
  }

  function fitWaterfall(rows) {
    // One canvas pixel per screen pixel across, so each ping is one column.
    const width = Math.max(100, Math.floor((waterfall.parentElement.clientWidth || 648) - 48));
    if (!picture || picture.height !== rows || picture.width !== width) {
      waterfall.style.width = width + "px";
      waterfall.width = width;
      waterfall.height = rows;
      picture = wctx.createImageData(width, rows);
      redrawWaterfall();
    }
  }

  function addColumn(column) {
    // A new picture is drawn from the columns before this one; this one is
    // scrolled in below, once.
    fitWaterfall(column.length);
    const entry = { column: column.slice() };
    columns.push(entry);
    if (columns.length > MAX_COLUMNS) columns.splice(0, columns.length - MAX_COLUMNS);
    const w = picture.width;
    const px = picture.data;
    for (let y = 0; y < picture.height; y++) px.copyWithin(y * w * 4, y * w * 4 + 4, (y + 1) * w * 4);
    paintColumn(entry, w - 1);
    showPicture();
    state.pings++;
    waterfall.dataset.columns = String(state.pings);
  }

  // The mark's line goes with the newest column and moves along with it.
  function drawMarkLine(number) {
    if (columns.length === 0 || !picture) return;
    const entry = columns[columns.length - 1];
    entry.mark = number;
    paintColumn(entry, picture.width - 1);
    showPicture();
  }

  // ---- the track -----------------------------------------------------------
  function drawTrack() {
    const ratio = window.devicePixelRatio || 1;
    const cw = Math.round(track.clientWidth * ratio) || 300;
    const ch = Math.round(track.clientHeight * ratio) || 240;
    if (track.width !== cw || track.height !== ch) {
      track.width = cw;
      track.height = ch;
    }
    const ctx = track.getContext("2d");
    const fg = nightShown() ? "#a03020" : "#1a3f8a";
    const text = nightShown() ? "#a03020" : "#222";
    ctx.clearRect(0, 0, cw, ch);
    ctx.font = Math.round(12 * ratio) + "px sans-serif";
    ctx.fillStyle = text;
    if (state.track.length === 0) {
      ctx.textAlign = "center";
      ctx.fillText("no GPS fix yet", cw / 2, ch / 2);
      return;
    }
    // Metres east and north of the last point, on a plane: fine over a
    // survey's extent.
    const last = state.track[state.track.length - 1];
    const mPerDegLat = 111320;
    const mPerDegLon = 111320 * Math.cos((last[0] * Math.PI) / 180);
    const pts = state.track.map((p) => [(p[1] - last[1]) * mPerDegLon, (p[0] - last[0]) * mPerDegLat]);
    let minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
    for (const [x, y] of pts) {
      minX = Math.min(minX, x); maxX = Math.max(maxX, x);
      minY = Math.min(minY, y); maxY = Math.max(maxY, y);
    }
    const margin = 20 * ratio;
    const span = Math.max(maxX - minX, maxY - minY, 20);
    const scale = Math.min(cw - 2 * margin, ch - 2 * margin) / span;
    const cx = (minX + maxX) / 2;
    const cy = (minY + maxY) / 2;
    const sx = (x) => cw / 2 + (x - cx) * scale;
    const sy = (y) => ch / 2 - (y - cy) * scale;
    ctx.strokeStyle = fg;
    ctx.lineWidth = 2 * ratio;
    ctx.beginPath();
    pts.forEach(([x, y], i) => (i ? ctx.lineTo(sx(x), sy(y)) : ctx.moveTo(sx(x), sy(y))));
    ctx.stroke();
    ctx.fillStyle = "#d00000";
    ctx.beginPath();
    ctx.arc(sx(0), sy(0), 4 * ratio, 0, 2 * Math.PI);
    ctx.fill();
    // The scale bar: a round length near a quarter of the width.
    const feet = state.unit !== "m";
    const unitM = feet ? 0.3048 : 1;
    const barUnits = niceStep((cw / 4 / scale) / unitM, 1);
    const barPx = barUnits * unitM * scale;
    const x0 = margin;
    const y0 = ch - margin / 2;
    ctx.strokeStyle = text;
    ctx.lineWidth = 2 * ratio;
    ctx.beginPath();
    ctx.moveTo(x0, y0 - 5 * ratio); ctx.lineTo(x0, y0); ctx.lineTo(x0 + barPx, y0); ctx.lineTo(x0 + barPx, y0 - 5 * ratio);
    ctx.stroke();
    ctx.fillStyle = text;
    ctx.textAlign = "left";
    const label = feet ? barUnits + " ft" : barUnits >= 1000 ? barUnits / 1000 + " km" : barUnits + " m";
    ctx.fillText(label, x0 + barPx + 6 * ratio, y0);
    ctx.textAlign = "right";
    ctx.fillText("N \u2191", cw - 6 * ratio, 14 * ratio);
  }

  // ---- marks ---------------------------------------------------------------
  function showMarks() {
    const list = $("marks");
    list.textContent = "";
    for (const m of state.marks.slice(-50)) {
      const item = document.createElement("li");
      item.value = m.number;
      item.textContent = "ping " + m.ping + (m.time_utc ? ", " + m.time_utc : "") + (m.text ? ": " + m.text : "");
      list.appendChild(item);
    }
  }

  // ---- night ---------------------------------------------------------------
  function nightShown() {
    return state.night === null ? state.programNight : state.night;
  }

  function showNight() {
    document.body.classList.toggle("night", nightShown());
    $("night").classList.toggle("chosen", nightShown());
    redrawWaterfall();
    drawTrack();
  }

  // ---- messages ------------------------------------------------------------
  function onText(message) {
    switch (message.type) {
      case "hello":
        state.status = message.status;
        state.track = message.track;
        state.marks = message.marks;
        showStatus();
        showMarks();
        drawTrack();
        break;
      case "palette": {
        const hex = message.colours;
        state.palette = [];
        for (let i = 0; i < 256; i++) {
          const v = parseInt(hex.substr(i * 6, 6), 16);
          state.palette.push([(v >> 16) & 255, (v >> 8) & 255, v & 255]);
        }
        state.programNight = message.night;
        showNight();
        break;
      }
      case "mark": {
        // A mark told again carries the note typed after it.
        const at = state.marks.findIndex((m) => m.number === message.mark.number);
        if (at >= 0) {
          state.marks[at] = message.mark;
          showMarks();
        } else {
          state.marks.push(message.mark);
          showMarks();
          drawMarkLine(message.mark.number);
        }
        break;
      }
      case "alarm":
        if (state.status) state.status.alarm = message.alarm;
        showAlarm(message.alarm);
        break;
      case "recording":
        if (state.status) { state.status.recording = message.recording; state.status.log = message.log; }
        showRecording(message.recording, message.log);
        break;
      case "fix":
        if (state.status) { state.status.latitude = message.latitude; state.status.longitude = message.longitude; }
        state.track.push([message.latitude, message.longitude]);
        $("position").textContent = position(message.latitude, message.longitude);
        drawTrack();
        break;
    }
  }

  function onPing(buffer) {
    const view = new DataView(buffer);
    if (buffer.byteLength < 4 || view.getUint8(0) !== 1 || view.getUint8(1) !== 1) return;
    const length = view.getUint16(2, true);
    const json = JSON.parse(new TextDecoder().decode(new Uint8Array(buffer, 4, length)));
    const column = new Uint8Array(buffer, 4 + length, Math.min(json.rows, buffer.byteLength - 4 - length));
    state.status = json;
    state.rangeTop = json.range_top_m;
    state.rangeBottom = json.range_bottom_m;
    if (column.length > 0) addColumn(column);
    showStatus();
  }

  // ---- the connection --------------------------------------------------------
  let retryMs = 1000;

  function connect() {
    const scheme = location.protocol === "https:" ? "wss://" : "ws://";
    const url = scheme + location.host + "/ws" + (token ? "?token=" + encodeURIComponent(token) : "");
    const socket = new WebSocket(url);
    socket.binaryType = "arraybuffer";
    socket.onopen = () => {
      retryMs = 1000;
      showLink(true, "Live");
    };
    socket.onmessage = (event) => {
      if (typeof event.data === "string") onText(JSON.parse(event.data));
      else onPing(event.data);
    };
    socket.onclose = () => {
      showLink(false, "Disconnected \u2013 trying again");
      setTimeout(connect, retryMs);
      retryMs = Math.min(retryMs * 2, 5000);
    };
  }

  // ---- controls --------------------------------------------------------------
  for (const button of document.querySelectorAll(".units button")) {
    button.addEventListener("click", () => {
      state.unit = button.dataset.unit;
      for (const b of document.querySelectorAll(".units button")) b.classList.toggle("chosen", b === button);
      showStatus();
      drawTrack();
    });
  }
  $("night").addEventListener("click", () => {
    state.night = !nightShown();
    showNight();
  });
  window.addEventListener("resize", () => {
    if (columns.length) fitWaterfall(waterfall.height);
    drawTrack();
  });

  showLink(false, "Connecting\u2026");
  drawTrack();
  connect();
})();
