#pragma once

// The items of the main menu: where each sits in the tree, its component name and what it does.
// The captions are the keys of the menu rights, so they are kept exactly as the rights tables
// name them (an "&" that is not an accelerator is written "&&").

#include <QString>
#include <span>

class QAction;
class QMenuBar;

enum class Acao {
    Submenu,     // opens the items below it
    Nenhuma,     // does nothing
    SoRegistra,  // records its use and nothing else
    AbreTela,    // records its use and opens the screen of `classe`
    Especial,    // runs the form's handler registered under the item's name (or `classe`)
};

// Variants of an item's action, combined with "|".
enum : unsigned {
    SemRegistro = 1u << 0,     // does not record its use
    SemModal = 1u << 1,        // the screen is shown modeless
    ExigeUsuario = 1u << 2,    // without a logged user it runs the change of operator instead
    ImportaAoAbrir = 1u << 3,  // right after opening, the screen's ImportaPlanilha runs
    Oculto = 1u << 4,          // the item is hidden
    InstanciaUnica = 1u << 5,  // the item stays disabled while its screen is open
};

struct ItemMenu {
    const char* caminho;  // captions from the top menu down, joined by " > "
    const char* nome;     // the component name of the item
    Acao acao;
    const char* classe;  // the screen class (AbreTela) or the handler's name (Especial)
    unsigned variantes;
};

// Every item of the main menu, parents before their children, in menu order.
std::span<const ItemMenu> ItensMenuPrincipal();

// Builds the menu on the bar: one action per item, named after the item (its sub-menu named with
// "Menu" added); "|" top items are plain actions. The actions are found by name under the bar.
// Each caption gets an Alt+letter accelerator unique among its siblings (an "&" before a letter
// of the caption, the first one in its text, so the rights keys read the caption unchanged).
void MontaMenuPrincipal(QMenuBar& barra);
// The item's caption as defined (without the accelerator the menu gives it).
QString LegendaDoItem(const ItemMenu& item);
// The definition of an action built by MontaMenuPrincipal (null for other actions).
const ItemMenu* ItemDaAcao(const QAction* action);
// Gives the form registry what users call each screen of the menu (and of the screens opened
// from other screens), so that a message never shows a class name.
void RegistraTitulosTelas();
