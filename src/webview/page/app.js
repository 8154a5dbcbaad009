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
    for (let v = Math.ceil(top / step) * step; v <= bottom + 1e-9; v += step) {
      const mark = document.createElement("span");
      mark.style.top = ((v - top) / (bottom - top)) * 100 + "%";
      mark.textContent = Number(v.toFixed(6)).toString();
      axis.appendChild(mark);
    }
    const unit = document.createElement("span");
    unit.style.top = "97%";
    unit.textContent = UNITS[state.unit].name;
    axis.appendChild(unit);
  }

  // The columns shown, newest last, so a change of palette or of night
  // colours redraws the whole picture. At most one per pixel of width.
  const columns = [];

  function paintColumn(entry, x, image) {
    const px = image.data;
    const h = waterfall.height;
    for (let y = 0; y < h; y++) {
      const c = colourOf(y < entry.column.length ? entry.column[y] : 255);
      px[y * 4] = c[0];
      px[y * 4 + 1] = c[1];
      px[y * 4 + 2] = c[2];
      px[y * 4 + 3] = 255;
    }
    wctx.putImageData(image, x, 0);
    if (entry.mark !== undefined) {
      wctx.fillStyle = nightShown() ? "#d04030" : "#000";
      wctx.fillRect(x, 0, 1, h);
      wctx.font = "bold 12px sans-serif";
      wctx.textAlign = "right";
      wctx.fillText(String(entry.mark), x - 2, 12);
    }
  }

  function redrawWaterfall() {
    const w = waterfall.width;
    wctx.fillStyle = backgroundColour();
    wctx.fillRect(0, 0, w, waterfall.height);
    const image = wctx.createImageData(1, waterfall.height);
    const first = Math.max(0, columns.length - w);
    for (let i = first; i < columns.length; i++) paintColumn(columns[i], w - (columns.length - i), image);
  }

  function fitWaterfall(rows) {
    const width = Math.max(100, Math.round(waterfall.clientWidth || 600));
    if (waterfall.height !== rows || waterfall.width !== width) {
      waterfall.width = width;
      waterfall.height = rows;
      redrawWaterfall();
    }
  }

  function colourOf(index) {
    const c = state.palette ? state.palette[index] : [index, index, index];
    if (!nightShown()) return c;
    return [c[0] * NIGHT_FILTER[0], c[1] * NIGHT_FILTER[1], c[2] * NIGHT_FILTER[2]];
  }

  function backgroundColour() {
    const c = colourOf(255);
    return "rgb(" + Math.round(c[0]) + "," + Math.round(c[1]) + "," + Math.round(c[2]) + ")";
  }

  function addColumn(column) {
    const entry = { column: column.slice() };
    columns.push(entry);
    if (columns.length > 4096) columns.splice(0, columns.length - 4096);
    fitWaterfall(column.length);
    const w = waterfall.width;
    const h = waterfall.height;
    wctx.drawImage(waterfall, 1, 0, w - 1, h, 0, 0, w - 1, h);
    paintColumn(entry, w - 1, wctx.createImageData(1, h));
    state.pings++;
    waterfall.dataset.columns = String(state.pings);
  }

  // The mark's line goes with the newest column and moves along with it.
  function drawMarkLine(number) {
    if (columns.length === 0) return;
    const entry = columns[columns.length - 1];
    entry.mark = number;
    paintColumn(entry, waterfall.width - 1, wctx.createImageData(1, waterfall.height));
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
      case "mark":
        state.marks.push(message.mark);
        showMarks();
        drawMarkLine(message.mark.number);
        break;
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
