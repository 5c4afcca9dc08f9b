#pragma once

// The operator's rights on the main menu: the rights queries of the main form and how their
// rows enable the items of the menu bar.
//
// The rights tables name a menu entry by its caption with the first "&" removed, compared
// without regard to letter case. Level 1 is the system ("OPERACIONAL"), level 2 a top menu,
// level 3 an item of its drop-down, level 4 an item one level further down; deeper items are
// never switched here and follow their parent.

#include <QObject>
#include <QString>

#include "platform/db/Dataset.h"

class QAction;
class QMenuBar;

// The text of a caption in the rights tables: its first "&" removed ("&Ajuda" -> "Ajuda",
// "C&&A" -> "C&A").
QString ChaveMenu(const QString& caption);

// The four level queries of the user's menu rights and the two empty templates of the button
// rights. Opening the level-1 query opens the three others with its company group, user and
// level-1 text; closing it closes them and the templates.
class TAcessoMenu : public QObject {
    Q_OBJECT
public:
    explicit TAcessoMenu(QObject* parent = nullptr);

    // Opens the rights of the user of the company group on the connection.
    void Abre(korv::db::Connection* conexao, int grupo, const QString& usuario);
    void Fecha();
    bool Aberto() const { return Qry_AcessoMenuNivel1->isActive(); }

    korv::db::Dataset* Qry_AcessoMenuNivel1;
    korv::db::Dataset* Qry_AcessoMenuNivel2;
    korv::db::Dataset* Qry_AcessoMenuNivel3;
    korv::db::Dataset* Qry_AcessoMenuNivel4;
    korv::db::Dataset* Qry_AcessoBtnNivel3;
    korv::db::Dataset* Qry_AcessoBtnNivel4;

private:
    korv::db::Dataset* criaQuery(const char* nome, const QString& sql);
    void abreNiveis(korv::db::Dataset& nivel1);
};

// Every top item enabled, every item of the two levels below disabled.
void BloqueiaMenus(QMenuBar& barra);
// Applies the open rights to the menu bar (after BloqueiaMenus): levels 2 and 3 are on unless a
// row says "N", level 4 only where a row says "S"; an item without a row keeps its state.
void AplicaAcessoMenus(QMenuBar& barra, const TAcessoMenu& acesso);
// Whether the user follows clients' invoices (has a row in CLIENTE_USUARIO_ACESSO).
bool UsuarioAcessaCliente(const QString& usuario);
// Enables the receivables and invoice items (CRB, "Movimento a Receber", "Faturamento" and
// "Lançamento Fatura"), whatever the rights say.
void LiberaMenusCliente(QMenuBar& barra);
