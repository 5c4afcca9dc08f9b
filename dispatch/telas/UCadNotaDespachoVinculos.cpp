/*
 * Connects the dispatch-note screen with the documents related to its note and gives its grids
 * their context menus. The functions keep no state: each click reads the current row of
 * Qry_NotaDespacho, so the buttons need no refresh when the screen moves to another note.
 * LigaVinculosND adds a row of buttons to the informative page, and LigaMenusGradesND attaches
 * actions to grids found by name, so both must run after those widgets exist.
 */
#include "dispatch/telas/UCadNotaDespachoVinculos.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <functional>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBGrid.h"

namespace {

// Folds three cases into one null pointer: dataset closed, no row, or field null. The returned
// field belongs to the dataset, so use it at once and do not keep it across a change of row.
const korv::db::Field* campoVinculo(TFCadNotaDespacho& tela, const char* nome)
{
    const korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    if (!nd.isActive() || nd.isEmpty())
        return nullptr;
    const korv::db::Field& campo = nd.fieldByName(QLatin1String(nome));
    return campo.isNull() ? nullptr : &campo;
}

// A missing value becomes 0 and cannot be told from a stored 0, which is why the click handlers
// test the document number with campoVinculo first.
int inteiroVinculo(TFCadNotaDespacho& tela, const char* nome)
{
    const korv::db::Field* campo = campoVinculo(tela, nome);
    return campo ? campo->asInteger() : 0;
}

void SpeedButton3Click(TFCadNotaDespacho& tela)
{
    // The waybill number alone decides whether there is a link; the carrier code goes along as
    // read.
    if (const korv::db::Field* awb = campoVinculo(tela, "EXT_COD_AWB"))
        AbreDocumento(&tela, QStringLiteral("A"),
                      tela.Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_SIGTRANSPORTADORA_AWB")).asString(),
                      awb->asString());
}

void SpeedButton4Click(TFCadNotaDespacho& tela)
{
    if (campoVinculo(tela, "EXT_COD_ROMANEIO_DISTR"))
        AbreDocumentoGrupo(&tela, QStringLiteral("R"), inteiroVinculo(tela, "EXT_SIG_EMPRESA_ROMANEIO_DISTR"),
                           inteiroVinculo(tela, "EXT_COD_ROMANEIO_DISTR"));
}

void SpeedButton5Click(TFCadNotaDespacho& tela)
{
    if (campoVinculo(tela, "EXT_COD_FATURA"))
        AbreDocumentoGrupo(&tela, QStringLiteral("F"), inteiroVinculo(tela, "COD_GRUPOEMPRESA_FAT"),
                           inteiroVinculo(tela, "EXT_COD_FATURA"));
}

// The note's history in the courier-bag archive.
void lblComprovantesClick(TFCadNotaDespacho& tela)
{
    const korv::db::Field* numero = campoVinculo(tela, "NUMERO_ND");
    if (!numero)
        return;
    const QString sigla = tela.Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("SIGLA_GRUPOEMPRESA")).asString();
    // The session and the sigla are URL-encoded because a character such as & would otherwise end
    // the parameter early. The sigla is trimmed first so that padding does not become part of the
    // key.
    AbrePaginaWeb(QString(), UrlBaseWeb + QStringLiteral("wlacre/WFMaloteItemHistorico.aspx?session=") +
                                 CodificaUrl(SessaoWebUsuario()) + QStringLiteral("&sigdoc=") + CodificaUrl(sigla.trimmed()) +
                                 QStringLiteral("&numdoc=") + numero->asString());
}

// The payer's check list; a note without a payer choice is taken as paid by its sender.
void BtnAttachClick(TFCadNotaDespacho& tela)
{
    korv::db::Dataset& nd = *tela.Documento().Qry_NotaDespacho;
    if (!nd.isActive())
        return;
    korv::db::Field& pagador = nd.fieldByName(QStringLiteral("CIF_FOB"));
    // The default is written to the row only while the note is being edited. When it is just
    // viewed, the row stays untouched and the column choice below reaches the same result through
    // its last branch.
    if (pagador.asString().trimmed().isEmpty() && tela.Documento().EmEdicao())
        pagador.setAsString(QStringLiteral("C"));
    const QString escolha = pagador.asString().trimmed();
    // "F" picks DEST_COD_CNPJ_CPF and "T" picks TER_COD_CNPJ_CPF; "C", blank and every other value
    // fall to REM_COD_CNPJ_CPF.
    const char* coluna = escolha == QLatin1String("F")   ? "DEST_COD_CNPJ_CPF"
                         : escolha == QLatin1String("T") ? "TER_COD_CNPJ_CPF"
                                                         : "REM_COD_CNPJ_CPF";
    AbreCheckList(nd.isEmpty() ? QString() : nd.fieldByName(QLatin1String(coluna)).asString());
}

QPushButton* botaoVinculo(TFCadNotaDespacho& tela, const char* nome, const QString& legenda,
                          void (*acao)(TFCadNotaDespacho&))
{
    auto* botao = new QPushButton(legenda, tela.TabInformativo);
    botao->setObjectName(QLatin1String(nome));
    // The lambda keeps a reference to the screen, which must outlive the button; the button is a
    // child of the screen's page.
    AoClicar(botao, &tela, [&tela, acao] { acao(tela); });
    return botao;
}

void acaoGrade(TFCadNotaDespacho& tela, korv::ui::DBGrid* grade, const char* nome, const QString& legenda,
               std::function<void()> acao)
{
    auto* item = new QAction(legenda, grade);
    item->setObjectName(QLatin1String(nome));
    // The screen is the connection's context object, so Qt drops the connection when the screen is
    // destroyed. The action itself belongs to the grid.
    QObject::connect(item, &QAction::triggered, &tela, [&tela, acao = std::move(acao)] { ExecutaAcao(&tela, acao); });
    grade->addAction(item);
}

}  // namespace

void LigaMenusGradesND(TFCadNotaDespacho& tela)
{
    for (const char* nome : {"DBGrid_NotaFiscal", "DBGrid_Cubagem", "dbGridLogAlteracoes"}) {
        auto* grade = tela.findChild<korv::ui::DBGrid*>(QLatin1String(nome));
        // A grid that is not found is skipped silently, so calling this too early shows up only as
        // a missing menu.
        if (!grade)
            continue;
        // With this policy Qt builds the right-click menu from the widget's own actions; without
        // it the actions added below would never show in one.
        grade->setContextMenuPolicy(Qt::ActionsContextMenu);
        const bool alteracoes = qstrcmp(nome, "dbGridLogAlteracoes") == 0;
        // Two grids each get an action named "Exportar1", so that name is unique within its grid
        // but not within the screen.
        acaoGrade(tela, grade, alteracoes ? "Exportar2" : "Exportar1",
                  alteracoes ? QStringLiteral("Exportar") : QStringLiteral("&Exportar"),
                  [grade] { ExportaGrid(grade, true); });
        // With no current cell the index is invalid and its text empty, so copying then puts an
        // empty text on the clipboard.
        if (!alteracoes)
            acaoGrade(tela, grade, "Copiar2", QStringLiteral("Copiar"),
                      [grade] { QApplication::clipboard()->setText(grade->currentIndex().data().toString()); });
    }
}

void LigaVinculosND(TFCadNotaDespacho& tela)
{
    auto* linha = new QHBoxLayout;
    linha->addWidget(botaoVinculo(tela, "SpeedButton3", QStringLiteral("Número AWB"), &SpeedButton3Click));
    linha->addWidget(botaoVinculo(tela, "SpeedButton4", QStringLiteral("Romaneio - Distribuição"), &SpeedButton4Click));
    linha->addWidget(botaoVinculo(tela, "SpeedButton5", QStringLiteral("Fatura"), &SpeedButton5Click));
    linha->addWidget(botaoVinculo(tela, "BtnAttach", QStringLiteral("Ver Check List"), &BtnAttachClick));
    auto* arquivo = new QLabel(QStringLiteral("<a href=\"#\">Arquivo</a>"), tela.TabInformativo);
    arquivo->setObjectName(QStringLiteral("lblComprovantes"));
    QObject::connect(arquivo, &QLabel::linkActivated, &tela, [&tela] { ExecutaAcao(&tela, [&tela] { lblComprovantesClick(tela); }); });
    linha->addWidget(arquivo);
    linha->addStretch(1);
    // The row is placed only when the page is laid out by a QFormLayout.
    if (auto* informativo = qobject_cast<QFormLayout*>(tela.TabInformativo->layout()))
        informativo->addRow(linha);
}
