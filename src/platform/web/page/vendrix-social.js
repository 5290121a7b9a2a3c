// The answer of the social network's dialogs (sign-in, invitations, sharing) comes to this page
// of the game; it hands the query over to the game's tab (same origin only) and closes. The query
// leaves the address bar at once: the sign-in's code is not left in the history.
(function () {
  var query = location.search.slice(1);
  history.replaceState(null, '', location.pathname);
  var lang = (navigator.language || 'en').slice(0, 2);
  var texts = {
    en: ['You can close this page and go back to the game.', 'This browser cannot hand the answer to the game.'],
    fr: ['Vous pouvez fermer cette page et revenir au jeu.', 'Ce navigateur ne peut pas transmettre la réponse au jeu.'],
    es: ['Puedes cerrar esta página y volver al juego.', 'Este navegador no puede pasar la respuesta al juego.']
  };
  var t = texts[lang] || texts.en;
  var text = document.getElementById('text');
  if (!window.BroadcastChannel) {
    text.textContent = t[1];
    return;
  }
  var channel = new BroadcastChannel('vendrix-dialog');
  channel.postMessage({ path: 'vendrix-social', query: query });
  text.textContent = t[0];
  setTimeout(function () { channel.close(); window.close(); }, 300);
})();
