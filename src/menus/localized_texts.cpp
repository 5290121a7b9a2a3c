/*
 * Holds the interface captions in three languages and writes them into the text elements of the
 * running scenes, matching each caption to an element by object name. An apply call first indexes
 * the scene's texts by name, then goes through the caption groups, adding the two texts that
 * depend on settings or the sign-in state, and counts the elements written. The remaining
 * functions only compose or pick a text and leave its display to the caller. Apart from the
 * settings read for the credits, nothing is kept between calls, so a change of language shows only
 * after the captions are applied again.
 */
#include "menus/localized_texts.h"

#include <map>

#include "flow/settings.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui_text.h"

namespace vx {
namespace {

using Caption = LocalizedTexts::Caption;

// --- tables ------------------------------------------------------------------------------------

constexpr Caption kMainPanel[] = {
    {"LoginButtonText", "Login", "Connecter", "Ingresar"},
    {"LoginButtonOnPlayingText", "Login", "Connecter", "Ingresar"},
    {"SettingsButtonText", "Settings", "Paramètres", "Configurar"},
    {"SettingsButtonOnPlayingText", "Settings", "Paramètres", "Configurar"},
    {"SettingsTitleText", "Settings", "Paramètres", "Configurar"},
    {"PlayButtonText", "Play", "Jouer", "Jugar"},
    {"QuitButtonText", "Quit", "Quitter", "Salir"},
    {"CreditsButtonText", "Credits", "Crédits", "Créditos"},
    {"MusicLevelText", "Music", "Musique", "Música"},
    {"SfxLevelText", "Effects", "Effets", "Efectos"},
    {"ResumeButtonOnPlayingText", "Resume", "Continuer", "Continuar"},
    {"AbandonButtonOnPlayingText", "Home", "Accueil", "Inicio"},
};

// CreditsText1 carries the maker's address and is composed (see CreditsText1).
constexpr Caption kCredits[] = {
    {"CreditsTitle", "Credits", "Crédits", "Créditos"},
    {"CreditsText2", "Play also these other games:", "Joue aussi à ces autres jeux:", "Juega también estos otros juegos:"},
    {"PellamButtonText", "Visit us", "Visitez nous", "Visítanos"},
    {"Banner1ButtonText", "See more", "Voir plus", "Ver más"},
    {"Banner2ButtonText", "See more", "Voir plus", "Ver más"},
    // Ours: the credits panel's way to the privacy panel.
    {"PrivacyButtonText", "Privacy", "Confidentialité", "Privacidad"},
};

// Each row gives the element name, then English, French and Spanish in that order. The three are
// plain strings of the same type, so swapped columns would still compile and show the wrong
// language.
constexpr Caption kPrivacy[] = {
    {"PrivacyTitle", "Privacy policy", "Politique de confidentialité", "Política de privacidad"},
    {"PrivacyText1", "Please visit us to view legal and privacy information:",
     "Visitez-nous pour afficher les informations légales et de confidentialité:",
     "Por favor visítanos para ver información legal y de privacidad:"},
    {"PrivacyText2", "Link to privacy policy of third party service providers used by the app:",
     "Lien vers la politique de confidentialité des fournisseurs de services tiers utilisés par l'application:",
     "Enlace a la política de privacidad de los proveedores de servicios de terceros utilizados por la aplicación:"},
};

// LoginPanelMessageText depends on the signed-in state (see LoginPanelMessage).
constexpr Caption kSignIn[] = {
    {"LoginButtonFBText", "Log in with Facebook", "Connectez-vous avec Facebook", "Inicia sesión con Facebook"},
    {"LogoutButtonFBText", "Log out", "Déconnecter", "Desconectar"},
};

// "Levels" stands in two rows because a row reaches one object name only; the same words on a
// differently named element need a row of their own.
constexpr Caption kLevels[] = {
    {"LevelsTitleText", "Levels", "Niveaux", "Niveles"},
    {"LevelsButtonOnPlayingText", "Levels", "Niveaux", "Niveles"},
    {"LevelsPanelEpisodesText", "Episodes", "Épisodes", "Episodios"},
    {"WorldsTitleText", "Worlds", "Mondes", "Mundos"},
};

// FBTitle repeats one word three times because Caption::In picks a column by language and has no
// fallback to English; a column left out would be an empty view and blank the element.
constexpr Caption kSocial[] = {
    {"FBTitle", "Facebook", "Facebook", "Facebook"},
    {"FBText", "Share the fun and invite your friends!", "Partagez le plaisir et invitez vos amis!",
     "Comparte la diversión e invita a tus amigos!"},
    {"FBInviteText", "Invite my friends to have fun!", "Invitez mes amis à s'amuser!", "Invitar a mis amigos a divertirse!"},
    {"FBShareText", "Share this great game!", "Partager ce grand jeu!", "Compartir este gran juego!"},
};

// ShareText and ShareShareText carry the same sentences as FBText and FBShareText in kSocial. The
// tables are not linked, so a change of wording has to be made in both to keep the panels alike.
constexpr Caption kShare[] = {
    {"ShareText", "Share the fun and invite your friends!", "Partagez le plaisir et invitez vos amis!",
     "Comparte la diversión e invita a tus amigos!"},
    {"ShareShareText", "Share this great game!", "Partager ce grand jeu!", "Compartir este gran juego!"},
    {"ShareTitle", "Share", "Partager", "Compartir"},
};

// Accented letters and the inverted exclamation mark are stored as they stand in the source, so
// saving the file in another encoding would change the bytes handed to the text elements.
constexpr Caption kRateUs[] = {
    {"RateUsTitle", "Rate us", "Évaluez nous", "Califícanos"},
    {"RateUsText", "Rate us and leave your comments to share your experience with others",
     "Evaluez-nous et laissez vos commentaires pour partager votre expérience avec d'autres",
     "Califícanos y deja tus comentarios para compartir tu experiencia con otros"},
    {"RateUsRateText", "Let's do it!", "Faisons le!", "¡Vamos a hacerlo!"},
};

// These are starting captions: applying the tables again puts the loading text back into its
// element, whatever was written there in the meantime.
constexpr Caption kPodium[] = {
    {"PodiumTitle", "Podium", "Podium", "Podio"},
    {"PodiumLoadingText", "Loading...", "Chargement...", "Cargando..."},
};

// The loading row has the same words as the one in kPodium but another field name, so each panel's
// element can be rewritten through SetCaption without touching the other.
constexpr Caption kInvitable[] = {
    {"InvitableLoadingText", "Loading...", "Chargement...", "Cargando..."},
    // Ours: the way on after the list failed to arrive.
    {"InvitableRetryText", "Try again", "Réessayer", "Reintentar"},
    {"InvitableTitle", "Invite", "Inviter", "Invitar"},
    {"InvitableButtonText", "Invite", "Inviter", "Invitar"},
    {"InvitableSearchText", "Search here...", "Cherche ici...", "Busca aquí..."},
    {"InvitableAllText", "Select all", "Tout sélectionner", "Seleccionar todo"},
};

// The four titles are separate rows because each help page has its own title element.
// Help3TextLogin repeats the signed-out message of LoginPanelMessage without its full stop, so the
// two wordings should be changed together.
constexpr Caption kHelp[] = {
    {"Help1Title", "Help", "Aide", "Ayuda"},
    {"Help2Title", "Help", "Aide", "Ayuda"},
    {"Help3Title", "Help", "Aide", "Ayuda"},
    {"Help4Title", "Help", "Aide", "Ayuda"},
    {"Help1Text", "Push the ball towards the hole", "Poussez la balle vers le trou", "Empuja la bola hacia el hoyo"},
    {"Help2Text", "There is a limited number of balls", "Il y a un nombre limité de balles", "Hay un número limitado de bolas"},
    {"Help3TextRetry", "Use this button to restart the level", "Utilisez ce bouton pour redémarrer le niveau",
     "Utiliza este botón para reiniciar el nivel"},
    {"Help3TextPause", "Pause the game at any time and show the game menu",
     "Mettre le jeu en pause à tout moment et afficher le menu du jeu",
     "Pausa el juego en cualquier momento y muestra el menú del juego"},
    {"Help3TextLogin", "Sign in to synchronize your progress and challenge your friends",
     "Connectez-vous pour synchroniser vos progrès et défier vos amis",
     "Inicia sesión para sincronizar tu progreso y desafiar a tus amigos"},
    {"Help3TextCoins", "You can buy some extra balls when they run out",
     "Vous pouvez acheter des balles supplémentaires quand elles sont épuisées",
     "Puedes comprar algunas bolas extra cuando se agoten"},
    // Two lines broken where they read well, never between a key and what it does.
    {"Help3TextKeys", "Keys: arrows aim · Space shoots\n1–4 colour · P pause",
     "Clavier : flèches visent · Espace tire\n1–4 couleur · P pause",
     "Teclado: flechas apuntan · Espacio tira\n1–4 color · P pausa"},
    {"Help4TextElements", "You will find levels with helpers, traps and barriers.",
     "Vous trouverez des niveaux avec des aides, des pièges et des barrières.",
     "Encontrarás niveles con ayudas, trampas y barreras."},
    {"Help4TextArrow", "Arrows", "Flèches", "Flechas"},
    {"Help4TextBarrier", "Barriers", "Barrières", "Barreras"},
    {"Help4TextBlackHoles", "Black Holes", "Trous noirs", "Agujeros negros"},
    {"Help4TextSpinner", "Rotators", "Rotateurs", "Rotadores"},
    {"Help4TextSwitch", "Switches", "Interrupteurs", "Interruptores"},
    {"Help4TextTrap", "Traps", "Pièges", "Trampas"},
};

// Ours. Each language keeps its own name on its toggle, so a player lost in a foreign language
// still finds theirs.
constexpr Caption kSettings[] = {
    {"LanguageTitleText", "Language", "Langue", "Idioma"},
    {"ToggleEnglishText", "English", "English", "English"},
    {"ToggleFrenchText", "Français", "Français", "Français"},
    {"ToggleSpanishText", "Español", "Español", "Español"},
    // The rows' labels beside their icons.
    {"ColorMarksLabel", "Ball markings", "Marques des ballons", "Marcas de los balones"},
    {"FullScreenLabel", "Full screen", "Plein écran", "Pantalla completa"},
};

// The notices shown after copying are not rows here, since they depend on the result; TextCopied
// picks them.
constexpr Caption kShareSheet[] = {
    {"ShareSheetTitle", "Share", "Partager", "Compartir"},
    {"ShareSheetCopyText", "Copy text", "Copier le texte", "Copiar el texto"},
    {"ShareSheetFolderText", "Open folder", "Ouvrir le dossier", "Abrir la carpeta"},
    {"ShareSheetCloseText", "Close", "Fermer", "Cerrar"},
};

// Ours: captions of the main and pause menus that no table names.
constexpr Caption kMenusExtra[] = {
    {"RateUsButtonOnMainText", "Rate us", "Évaluez nous", "Califícanos"},
    {"PausedTitle", "Paused", "Pause", "Pausa"},
    {"RestartButtonText", "Restart", "Recommencer", "Reiniciar"},
    {"HelpButtonText", "Help", "Aide", "Ayuda"},
};

// Ours: the panel that offers the address of a page no browser opened (PageNotOpenedCopyText
// reads "Copied" once it worked: see MenuManager::CopyPageAddress).
constexpr Caption kPageNotOpened[] = {
    {"PageNotOpenedTitle", "The page did not open", "La page ne s'est pas ouverte", "La página no se abrió"},
    {"PageNotOpenedText", "No web browser could be started on this device. Copy the address below and open it in your browser.",
     "Aucun navigateur web n'a pu être lancé sur cet appareil. Copiez l'adresse ci-dessous et ouvrez-la dans votre navigateur.",
     "No se pudo abrir ningún navegador web en este dispositivo. Copie la dirección de abajo y ábrala en su navegador."},
    {"PageNotOpenedCopyText", "Copy address", "Copier l'adresse", "Copiar dirección"},
    {"PageNotOpenedOkText", "OK", "OK", "OK"},
};

// Deduces the row count from the array, so adding a row to a table needs no change elsewhere. The
// span refers to the table itself, which has static storage, and therefore stays valid after the
// call.
template <size_t N>
std::span<const Caption> Span(const Caption (&table)[N]) {
  return {table, N};
}

// --- applying ----------------------------------------------------------------------------------

/// Every text element by object name, hidden ones too (panels wait hidden for their turn).
std::multimap<std::string, Text*, std::less<>> TextsByName(Engine& engine) {
  // A multimap, because several objects may share a name and all of them must receive the caption.
  // The std::less<> comparison lets Write search with a string_view without building a std::string
  // for each row.
  std::multimap<std::string, Text*, std::less<>> texts;
  // Objects without a Text component are left out, so a caption whose name matches only such an
  // object counts as not found. The index holds plain pointers and is valid only while those
  // objects live, which is why each apply call builds a new one.
  for (GameObject* o : engine.Objects(true))
    if (Text* t = o->GetComponent<Text>()) texts.emplace(o->name(), t);
  return texts;
}

// Sets the value on each element with that name and returns how many there were. An unknown name
// gives an empty range and 0, which is how captions the scene lacks are passed over without an
// error.
int Write(const std::multimap<std::string, Text*, std::less<>>& texts, std::string_view field, std::string_view value) {
  int written = 0;
  auto [begin, end] = texts.equal_range(field);
  for (auto it = begin; it != end; ++it) {
    it->second->SetText(std::string(value));
    ++written;
  }
  return written;
}

// Writes the composed text of the group, if it has one, and then its table rows. The composed
// fields have no row in the tables, so the loop does not overwrite them.
int WriteGroup(const std::multimap<std::string, Text*, std::less<>>& texts, LocalizedTexts::Group group,
               InterfaceLanguage language, bool loggedIn) {
  int written = 0;
  // The address is read from the settings at each call, so a changed setting shows the next time
  // the captions are applied.
  if (group == LocalizedTexts::Group::Credits)
    written += Write(texts, "CreditsText1",
                     LocalizedTexts::CreditsText1(language, LocalizedTexts::DisplayAddress(Settings::Current().maker_site)));
  // Only this message depends on the sign-in state; the log-in and log-out button captions come
  // from the table and are both written in either state.
  if (group == LocalizedTexts::Group::SignIn)
    written += Write(texts, "LoginPanelMessageText", LocalizedTexts::LoginPanelMessage(language, loggedIn));
  for (const Caption& c : LocalizedTexts::Table(group)) written += Write(texts, c.field, c.In(language));
  return written;
}

// Replaces the first occurrence only and returns the text unchanged when the key is missing. A
// template that used the same marker twice would keep the second one on screen.
std::string Replace(std::string text, std::string_view key, std::string_view value) {
  if (size_t at = text.find(key); at != std::string::npos) text.replace(at, key.size(), value);
  return text;
}

}  // namespace

// A new group needs its enum value, a case here and an entry in kAllGroups; without the last one,
// neither ApplyMainSceneCaptions nor Get would reach it.
std::span<const Caption> LocalizedTexts::Table(Group group) {
  switch (group) {
    case Group::MainPanel: return Span(kMainPanel);
    case Group::Credits: return Span(kCredits);
    case Group::Privacy: return Span(kPrivacy);
    case Group::SignIn: return Span(kSignIn);
    case Group::Levels: return Span(kLevels);
    case Group::Social: return Span(kSocial);
    case Group::Share: return Span(kShare);
    case Group::RateUs: return Span(kRateUs);
    case Group::Podium: return Span(kPodium);
    case Group::InvitableFriends: return Span(kInvitable);
    case Group::Help: return Span(kHelp);
    case Group::Settings: return Span(kSettings);
    case Group::ShareSheet: return Span(kShareSheet);
    case Group::MenusExtra: return Span(kMenusExtra);
    case Group::PageNotOpened: return Span(kPageNotOpened);
  }
  // Reached only by a value outside the enum; the empty span makes the callers' loops do nothing.
  return {};
}

// Searches the groups in kAllGroups order and takes the first match. Composed texts such as
// CreditsText1 and the unlock dialog's have no row, so asking for them gives an empty view.
std::string_view LocalizedTexts::Get(std::string_view field, InterfaceLanguage language) {
  for (Group group : kAllGroups)
    for (const Caption& c : Table(group))
      if (c.field == field) return c.In(language);
  return {};
}

// The scene is indexed once and the index shared by all groups, instead of walking the objects for
// each caption.
int LocalizedTexts::ApplyMainSceneCaptions(Engine& engine, InterfaceLanguage language, bool loggedIn) {
  const auto texts = TextsByName(engine);
  int written = 0;
  // This also resets table fields that were changed through SetCaption: a PageNotOpenedCopyText
  // reading "Copied" goes back to "Copy address".
  for (Group group : kAllGroups) written += WriteGroup(texts, group, language, loggedIn);
  return written;
}

int LocalizedTexts::SetLoginPanelTexts(Engine& engine, InterfaceLanguage language, bool loggedIn) {
  return WriteGroup(TextsByName(engine), Group::SignIn, language, loggedIn);
}

// Walks all objects of the scenes for a single caption, so it suits occasional changes rather than
// a call every frame. The text is written as given, without any choice of language.
int LocalizedTexts::SetCaption(Engine& engine, std::string_view field, std::string_view text) {
  return Write(TextsByName(engine), field, text);
}

std::string LocalizedTexts::DisplayAddress(std::string_view site) {
  // The comparison is case-sensitive and only the scheme goes; a path or a closing slash stays in
  // the shown address. An empty setting gives an empty result.
  for (std::string_view scheme : {"https://", "http://"})
    if (site.starts_with(scheme)) site.remove_prefix(scheme.size());
  return std::string(site);
}

// The bold tags are split between the two halves, the opening one ending the first and the closing
// one starting the second, so each translation must keep its half of the pair.
std::string LocalizedTexts::CreditsText1(InterfaceLanguage language, std::string_view address) {
  std::string_view before = Localized(language, "Please visit us at <b>", "Visitez-nous à l'adresse <b>",
                                      "Por favor visítanos en <b>");
  std::string_view after = Localized(language, "</b> to get more information and to contact us.",
                                     "</b> pour obtenir plus d'informations et nous contacter.",
                                     "</b> para obtener más información y ponerse en contacto con nosotros.");
  return std::string(before) + std::string(address) + std::string(after);
}

std::string_view LocalizedTexts::LoginPanelMessage(InterfaceLanguage language, bool loggedIn) {
  if (loggedIn)
    return Localized(language, "Your progress will be synchronized. Share and challenge your friends.",
                     "Votre progression sera synchronisé. Partagez et défier vos amis.",
                     "Se sincronizará tu progreso. Comparte y desafía a tus amigos.");
  return Localized(language, "Sign in to synchronize your progress and challenge your friends.",
                   "Connectez-vous pour synchroniser vos progrès et défier vos amis.",
                   "Inicia sesión para sincronizar tu progreso y desafiar a tus amigos.");
}

// Number 12 in English gives "Unlock level 12?". Each translation must contain {0}, or the number
// is silently left out.
std::string LocalizedTexts::UnlockLevelTitle(InterfaceLanguage language, int levelNumber) {
  std::string_view text = Localized(language, "Unlock level {0}?", "Débloquer le niveau {0}?", "Desbloquear el nivel {0}?");
  return Replace(std::string(text), "{0}", std::to_string(levelNumber));
}

std::string LocalizedTexts::UnlockLevelText(InterfaceLanguage language, int coins) {
  std::string_view text = Localized(language, "Only {0} coin{1} to continue the fun!",
                                    "Seulement {0} pièce{1} pour continuer le plaisir!",
                                    "Sólo {0} moneda{1} para continuar la diversión!");
  // The inner call fills in the number, the outer one the plural ending. With 1 coin the marker
  // becomes empty, "Only 1 coin to continue the fun!"; with 5 it becomes "s", "Only 5 coins to
  // continue the fun!". The one ending serves all three languages, so a translation has to use a
  // noun that takes a plain "s".
  return Replace(Replace(std::string(text), "{0}", std::to_string(coins)), "{1}", coins < 2 ? "" : "s");
}

// These short captions stand in no table, so ApplyMainSceneCaptions does not write them; the code
// that shows the dialog has to fetch them in the current language.
std::string_view LocalizedTexts::UnlockLevelNo(InterfaceLanguage language) { return Localized(language, "No", "Non", "No"); }
std::string_view LocalizedTexts::UnlockLevelYes(InterfaceLanguage language) { return Localized(language, "Yes", "Oui", "Si"); }
std::string_view LocalizedTexts::MsgOkButton(InterfaceLanguage language) { return Localized(language, "OK", "OK", "OK"); }
std::string_view LocalizedTexts::QuitButtonOnError(InterfaceLanguage language) {
  return Localized(language, "Quit", "Quitter", "Salir");
}

std::string_view LocalizedTexts::ShareAppText(InterfaceLanguage language) {
  return Localized(language, "Vendrix rocks!", "Vendrix est génial!", "¡Vendrix es genial!");
}

std::string_view LocalizedTexts::TextCopied(InterfaceLanguage language, bool copied) {
  if (copied) return Localized(language, "Text copied", "Texte copié", "Texto copiado");
  return Localized(language, "The text could not be copied", "Le texte n'a pas pu être copié", "No se pudo copiar el texto");
}

}  // namespace vx
