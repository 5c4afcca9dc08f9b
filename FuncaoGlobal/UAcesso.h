#pragma once

// The access checks that screens make themselves: named rights inside a screen, the tool-bar
// buttons of a data screen by the operator's button rights and the state of its dataset, and
// whether the operator is a billing clerk.

#include <QString>
#include <QWidget>
#include <initializer_list>

#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

// The main form's access query of the operator's level-1 row (DESC_NIVEL1 "OPERACIONAL"); the
// main form hands it over when it is created. The button checks take the level-1 caption from
// it; without it (or while it is closed) no button right applies.
void DefineQryAcessoMenuNivel1(korv::db::Dataset* query);
korv::db::Dataset* QryAcessoMenuNivel1();

// The button rights are read once per screen's captions while the session keeps them; called
// whenever the session's copies of the rights are filled again.
void EsqueceDireitosLidos();

// The answer of the last EhFaturista call with refresh; false at start.
extern bool FaturistaLogado;

// True when STORED_ACESSO_NIVEL_MENU answers "S" for the logged company group and user and the
// four captions. Database errors reach the caller.
bool VerificaAcessoMenu(const QString& nivel1, const QString& nivel2, const QString& nivel3,
                        const QString& nivel4);

// The buttons and controls of a data screen's tool bar; any may be absent.
struct BotoesTela {
    QWidget* pesquisar = nullptr;
    QWidget* imprimir = nullptr;
    QWidget* buscar = nullptr;
    QWidget* sair = nullptr;
    QWidget* cancelar = nullptr;
    QWidget* gravar = nullptr;
    QWidget* excluir = nullptr;
    QWidget* alterar = nullptr;
    QWidget* incluir = nullptr;
    // Extra controls: two for level-3 screens, four for level-4 screens.
    QWidget* extra1 = nullptr;
    QWidget* extra2 = nullptr;
    QWidget* extra3 = nullptr;
    QWidget* extra4 = nullptr;
};

// Buttons of a screen placed at the third menu level: Incluir, Alterar and Excluir by the rows of
// #ACESSONIVEL3BTN (a button without a row keeps its state), the rest by the dataset's state.
// Nothing happens when `usuario` is empty.
void HabilitaBotoesAcesso(korv::db::Dataset* dataset, korv::ui::DataSource* ds, const QString& usuario,
                          const QString& nivel2, const QString& nivel3, const BotoesTela& botoes);
// The same for a screen (or a named button right) at the fourth level, by #ACESSONIVEL4BTN; acts
// only while the main form's level-1 query is open.
void HabilitaBotoesNivel4(korv::db::Dataset* dataset, korv::ui::DataSource* ds, const QString& usuario,
                          const QString& nivel4, const QString& nivel3, const QString& nivel2,
                          const BotoesTela& botoes);
// HabilitaBotoesAcesso for the logged user.
void HabilitaBotoes(korv::ui::DataSource* ds, const QString& nivel2, const QString& nivel3,
                    const BotoesTela& botoes);
// Button states from the dataset's state alone, no rights (extra1..extra3 are the three
// optional controls; `navegador` is the navigator).
void HabilitaBotoesEstado(korv::db::Dataset* query, korv::ui::DataSource* ds, const BotoesTela& botoes,
                          QWidget* navegador = nullptr);
void DesabilitaBotoes(std::initializer_list<QWidget*> botoes);
// Whether the operator's level-3 button right lets `botao` ("Incluir", "Alterar", "Excluir") be
// used on the screen of these captions, as HabilitaBotoesAcesso decides it: a button without a
// row, or no operator logged in, keeps its state, and so is allowed. For a button the screen
// adds beside one of those (an "Excluir Tudo" beside Excluir).
bool DireitoBotaoNivel3(const QString& nivel2, const QString& nivel3, const QString& botao);
// The same for a level-4 screen.
bool DireitoBotaoNivel4(const QString& nivel2, const QString& nivel3, const QString& nivel4, const QString& botao);

// With `atualiza`, asks isFaturista for the logged company group and user and the client's tax
// id (empty for the general question) and keeps the answer in FaturistaLogado; without, answers
// the kept value.
bool EhFaturista(bool atualiza, const QString& cnpjCliente = {});
// The same question asked inside another query, to spare a round trip: its SQL expression (three
// markers) and their values, and GuardaFaturista keeps its answer as EhFaturista(true) does.
QString ExpressaoFaturistaSql();
QVariantList ValoresExpressaoFaturista(const QString& cnpjCliente);
bool GuardaFaturista(const korv::db::Variant& resposta);
