// The browser's own floor: a bare full-page WebGL 2 canvas at the phone's size that clears (or
// draws a few full-screen triangles) each frame, under context attributes of each variant, so the
// game's frame can be told from what any canvas of that size costs:
//   node --experimental-websocket tools/web/floor.mjs
// with VENDRIX_WEB_RENDERER, PROBE_VARIANTS=clear,quad,... and PROBE_TRACE=1 for each thread's time.
import { Browser, startDriver } from '../../tests/web/support/chromium.mjs';
import { frameTimes, summarize, traceBrowser } from './trace_lib.mjs';

const extra = (process.env.PROBE_ARGS || '').split(' ').filter(Boolean);
const page = (attrs, work) => `data:text/html,${encodeURIComponent(`<!doctype html><html><head>
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<style>html,body{margin:0;height:100%;overflow:hidden;position:fixed;inset:0}canvas{position:absolute;inset:0;width:100%;height:100%;display:block}</style>
</head><body><canvas id=c></canvas><script>
const c = document.getElementById('c'); c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
const gl = c.getContext('webgl2', ${attrs});
const vs = gl.createShader(gl.VERTEX_SHADER); gl.shaderSource(vs, '#version 300 es\\nvoid main(){vec2 p=vec2((gl_VertexID&1)*4-1,(gl_VertexID&2)*2-1);gl_Position=vec4(p,0,1);}'); gl.compileShader(vs);
const fs = gl.createShader(gl.FRAGMENT_SHADER); gl.shaderSource(fs, '#version 300 es\\nprecision mediump float;out vec4 o;void main(){o=vec4(0.2,0.5,0.3,1);}'); gl.compileShader(fs);
const p = gl.createProgram(); gl.attachShader(p, vs); gl.attachShader(p, fs); gl.linkProgram(p);
let n = 0;
function frame(){ n++; gl.clearColor(n%2*0.1,0.2,0.3,1); gl.clear(gl.COLOR_BUFFER_BIT|gl.DEPTH_BUFFER_BIT); ${work} requestAnimationFrame(frame); }
requestAnimationFrame(frame);
window.info = () => [c.width, c.height, JSON.stringify(gl.getContextAttributes())];
</script></body></html>`)}`;

const driver = await startDriver();
const variants = {
  clear: ['{alpha:false,antialias:false,depth:true,stencil:false,premultipliedAlpha:false}', ''],
  quad: ['{alpha:false,antialias:false,depth:true,stencil:false,premultipliedAlpha:false}', 'gl.useProgram(p); gl.drawArrays(gl.TRIANGLES,0,3);'],
  quad4: ['{alpha:false,antialias:false,depth:true,stencil:false,premultipliedAlpha:false}', 'gl.useProgram(p); for(let i=0;i<4;i++) gl.drawArrays(gl.TRIANGLES,0,3);'],
  desync: ['{alpha:false,antialias:false,depth:true,stencil:false,premultipliedAlpha:false,desynchronized:true}', ''],
  premul: ['{alpha:false,antialias:false,depth:true,stencil:false}', ''],
  nothing: ['{alpha:false,antialias:false,depth:true,stencil:false}', 'return;'],
  alphaPremul: ['{alpha:true,antialias:false,depth:true,stencil:false,premultipliedAlpha:true}', 'gl.useProgram(p); gl.drawArrays(gl.TRIANGLES,0,3);'],
  alphaNoPremul: ['{alpha:true,antialias:false,depth:true,stencil:false,premultipliedAlpha:false}', 'gl.useProgram(p); gl.drawArrays(gl.TRIANGLES,0,3);'],
  noAlphaPremul: ['{alpha:false,antialias:false,depth:true,stencil:false,premultipliedAlpha:true}', 'gl.useProgram(p); gl.drawArrays(gl.TRIANGLES,0,3);'],
  noDepth: ['{alpha:false,antialias:false,depth:false,stencil:false,premultipliedAlpha:false}', 'gl.useProgram(p); gl.drawArrays(gl.TRIANGLES,0,3);'],
};
try {
  for (const name of (process.env.PROBE_VARIANTS || Object.keys(variants).join(',')).split(',')) {
    const browser = await Browser.open(driver, { extraArgs: ['--disable-gpu-vsync', '--disable-frame-rate-limit', ...extra] });
    try {
      await browser.go(page(...variants[name]));
      await new Promise((r) => setTimeout(r, 1500));
      const info = await browser.run('return window.info()');
      const a = await frameTimes(browser, 2500), b = await frameTimes(browser, 2500);
      console.log(name, info[0], info[1], JSON.stringify(a), JSON.stringify(b));
      if (process.env.PROBE_TRACE) {
        const cats = ['gpu', 'gpu.angle', 'viz', 'cc', 'disabled-by-default-gpu.service'];
        const { events, result } = await traceBrowser(browser.debuggerAddress, cats, () => frameTimes(browser, 1500));
        for (const t of summarize(events, result.frames, 1.5).slice(0, 3)) console.log('   ', t.thread, t.busyMsPerFrame.toFixed(2), t.top.slice(0, 4).join(' | '));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  driver.stop();
}
