/*
 * Builds the filter screen for the daily dispatch note report and turns its fields into the
 * report's parameters. The constructor lays everything out in montaTela, and the lookup buttons
 * fill the tariff, surcharge and client fields through search screens. Two of those searches are
 * narrowed by the shared CondicaoPesquisa, which is set just before the search opens and cleared
 * right after. On printing, PreparaRelatorio checks the pick-up and binds the values, and only
 * then is the report file fetched and shown. A filter left blank travels as 0 or an empty text.
 */
#include "documents/telas/URelEmissao_Diaria.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/URelatorio.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/Look.h"

namespace {

// Tariff kinds of the list, in its order, and their letters.
const QStringList kTiposTarifa{QStringLiteral("Aérea"), QStringLiteral("Rodoviária"), QStringLiteral("Fracionada"),
                               QStringLiteral("Expressa")};
// One letter per entry of kTiposTarifa, matched by position: index 2, Fracionada, gives C. A
// change in the order of either must be made in both, and also in the search list of
// SB_PesqModTabelaClick.
const QString kLetrasTarifa = QStringLiteral("ARCE");

// leitura makes the box read-only, for values that should come from a lookup button and not from
// typing.
QLineEdit* caixaDiaria(QWidget* pai, const QString& nome, bool leitura)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(leitura);
    return edit;
}

// A lookup button that the focus passes by.
QToolButton* botaoDiaria(QWidget* pai, const QString& nome)
{
    auto* botao = static_cast<QToolButton*>(CriaBotaoPesquisa(pai, nome, QString()));
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}

// Starts at today, so with both dates untouched the report covers a single day.
QDateEdit* dataDiaria(QWidget* pai, const QString& nome)
{
    auto* data = new QDateEdit(QDate::currentDate(), pai);
    data->setObjectName(nome);
    data->setCalendarPopup(true);
    data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return data;
}

// Makes a quoted SQL text for a search condition. Quotes inside the text are removed so that they
// cannot end it early: O'Neil gives 'ONeil', and an empty text gives ''.
QString aspas(const QString& texto)
{
    return QLatin1Char('\'') + QString(texto).remove(QLatin1Char('\'')) + QLatin1Char('\'');
}

}  // namespace

TFRelEmissao_Diaria::TFRelEmissao_Diaria(QWidget* parent) : korv::ui::Form(parent)
{
    setObjectName(QStringLiteral("FRelEmissao_Diaria"));
    setWindowTitle(QStringLiteral("Emissão de Notas de Despacho"));
    montaTela();
}

void TFRelEmissao_Diaria::carregaGrupos(QComboBox* lista)
{
    lista->addItem(QStringLiteral("TODOS"), 0);
    QueryPtr grupos = ExecutaSql(QStringLiteral("select codigo, nome, sigla from dbo.grupoempresa order by sigla"));
    for (; !grupos->eof(); grupos->next())
        lista->addItem(grupos->field(2).asString().trimmed(), int(grupos->field(0).asInteger()));
}

int TFRelEmissao_Diaria::codigoGrupo(const QComboBox* lista)
{
    return lista->currentIndex() < 0 ? 0 : lista->currentData().toInt();
}

void TFRelEmissao_Diaria::montaTela()
{
    auto* g = new QGridLayout(this);
    DtInicial = dataDiaria(this, QStringLiteral("DtInicial"));
    DtFinal = dataDiaria(this, QStringLiteral("DtFinal"));
    CbGrpEmp = new QComboBox(this);
    CbGrpEmp->setObjectName(QStringLiteral("CbGrpEmp"));
    carregaGrupos(CbGrpEmp);
    CbGrpEmp->setCurrentIndex(qMax(0, CbGrpEmp->findText(SiglaGrupoEmpresa)));
    EdtUsua = caixaDiaria(this, QStringLiteral("EdtUsua"), false);
    EdtUsua->setMaxLength(10);
    MaiusculasAoDigitar(EdtUsua);
    ComboSetor = new QComboBox(this);
    ComboSetor->setObjectName(QStringLiteral("ComboSetor"));
    // Each entry ends in " - " and the sector number padded to two digits, so sector 7 ends in
    // "07". PreparaRelatorio reads the number back from that text, so the hyphen before it has to
    // stay.
    QueryPtr setores = ExecutaSql(QStringLiteral("select grupo, idgrupo from dbo.korvgrupo order by grupo"));
    for (; !setores->eof(); setores->next())
        ComboSetor->addItem(setores->field(0).asString().trimmed() + QStringLiteral(" - ") +
                            QStringLiteral("%1").arg(setores->field(1).asInteger(), 2, 10, QLatin1Char('0')));
    // Starts with no sector chosen, which PreparaRelatorio sends as 0.
    ComboSetor->setCurrentIndex(-1);
    g->addWidget(new QLabel(QStringLiteral("Data Inicial"), this), 0, 0);
    g->addWidget(DtInicial, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data Final"), this), 0, 2);
    g->addWidget(DtFinal, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Origem"), this), 1, 0);
    g->addWidget(CbGrpEmp, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Usuário"), this), 1, 2);
    g->addWidget(EdtUsua, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Setor"), this), 2, 0);
    g->addWidget(ComboSetor, 2, 1, 1, 3);

    auto* tarifa = new QGroupBox(QStringLiteral("Tarifa"), this);
    auto* gt = new QGridLayout(tarifa);
    // Group and model of the tariff can be filled only through their lookups, unlike the surcharge
    // boxes below, which also accept typing.
    Edt_GrupoTabela = caixaDiaria(tarifa, QStringLiteral("Edt_GrupoTabela"), true);
    Edt_ModTabela = caixaDiaria(tarifa, QStringLiteral("Edt_ModTabela"), true);
    SB_PesqGrupoTabela = botaoDiaria(tarifa, QStringLiteral("SB_PesqGrupoTabela"));
    SB_PesqModTabela = botaoDiaria(tarifa, QStringLiteral("SB_PesqModTabela"));
    cbTpTarifa = new QComboBox(tarifa);
    cbTpTarifa->setObjectName(QStringLiteral("cbTpTarifa"));
    cbTpTarifa->addItems(kTiposTarifa);
    // No tariff kind is chosen at first; the report then gets an empty letter and the tariff model
    // lookup does not open.
    cbTpTarifa->setCurrentIndex(-1);
    gt->addWidget(new QLabel(QStringLiteral("Grupo"), tarifa), 0, 0);
    gt->addWidget(Edt_GrupoTabela, 0, 1);
    gt->addWidget(SB_PesqGrupoTabela, 0, 2);
    gt->addWidget(new QLabel(QStringLiteral("Modelo"), tarifa), 0, 3);
    gt->addWidget(Edt_ModTabela, 0, 4);
    gt->addWidget(SB_PesqModTabela, 0, 5);
    gt->addWidget(new QLabel(QStringLiteral("Tipo"), tarifa), 0, 6);
    gt->addWidget(cbTpTarifa, 0, 7);
    g->addWidget(tarifa, 3, 0, 1, 4);

    auto* generalidade = new QGroupBox(QStringLiteral("Generalidade"), this);
    auto* gg = new QGridLayout(generalidade);
    EdtGen = caixaDiaria(generalidade, QStringLiteral("EdtGen"), false);
    EdtGenMod = caixaDiaria(generalidade, QStringLiteral("EdtGenMod"), false);
    SB_PesqGen = botaoDiaria(generalidade, QStringLiteral("SB_PesqGen"));
    SB_PesqGenMod = botaoDiaria(generalidade, QStringLiteral("SB_PesqGenMod"));
    gg->addWidget(new QLabel(QStringLiteral("Grupo"), generalidade), 0, 0);
    gg->addWidget(EdtGen, 0, 1);
    gg->addWidget(SB_PesqGen, 0, 2);
    gg->addWidget(new QLabel(QStringLiteral("Modelo"), generalidade), 0, 3);
    gg->addWidget(EdtGenMod, 0, 4);
    gg->addWidget(SB_PesqGenMod, 0, 5);
    g->addWidget(generalidade, 4, 0, 1, 4);

    auto* cliente = new QGroupBox(QStringLiteral("Cliente"), this);
    auto* gc = new QGridLayout(cliente);
    EdtCnpj = caixaDiaria(cliente, QStringLiteral("EdtCnpj"), true);
    SB_PesqCnpj = botaoDiaria(cliente, QStringLiteral("SB_PesqCnpj"));
    cbAtiva = new QCheckBox(QStringLiteral("Incluir todos os CNPJ's"), cliente);
    cbAtiva->setObjectName(QStringLiteral("cbAtiva"));
    gc->addWidget(new QLabel(QStringLiteral("[ CNPJ / CPF ]"), cliente), 0, 0);
    gc->addWidget(EdtCnpj, 0, 1);
    gc->addWidget(SB_PesqCnpj, 0, 2);
    gc->addWidget(cbAtiva, 0, 3);
    g->addWidget(cliente, 5, 0, 1, 4);

    auto* coleta = new QGroupBox(QStringLiteral("Coleta"), this);
    auto* gco = new QGridLayout(coleta);
    CbGrpEmpColeta = new QComboBox(coleta);
    CbGrpEmpColeta->setObjectName(QStringLiteral("CbGrpEmpColeta"));
    carregaGrupos(CbGrpEmpColeta);
    CbGrpEmpColeta->setCurrentIndex(-1);
    EdtNColeta = caixaDiaria(coleta, QStringLiteral("EdtNColeta"), false);
    // The number is later converted with toInt, where a text with letters would become 0.
    AceitaSoDigitos(EdtNColeta);
    gco->addWidget(new QLabel(QStringLiteral("Grupo"), coleta), 0, 0);
    gco->addWidget(CbGrpEmpColeta, 0, 1);
    gco->addWidget(new QLabel(QStringLiteral("Nº coleta"), coleta), 0, 2);
    gco->addWidget(EdtNColeta, 0, 3);
    g->addWidget(coleta, 6, 0, 1, 4);

    // Creates the Imprimir and Sair buttons, so it must come before Imprimir is connected below.
    g->addLayout(BarraImprimirSair(this, Imprimir, Sair), 7, 0, 1, 4);

    AoClicar(Imprimir, this, [this] { ImprimirClick(); });
    // In each lookup an empty answer, as when nothing is picked, leaves the field with its former
    // value.
    AoClicar(SB_PesqGrupoTabela, this, [this] {
        const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed();
        if (!grupo.isEmpty())
            Edt_GrupoTabela->setText(grupo);
    });
    AoClicar(SB_PesqGen, this, [this] {
        const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoCliente")).trimmed();
        if (!grupo.isEmpty())
            EdtGen->setText(grupo);
    });
    AoClicar(SB_PesqCnpj, this, [this] {
        const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
        if (!cnpj.isEmpty())
            EdtCnpj->setText(cnpj);
    });
    AoClicar(SB_PesqModTabela, this, [this] { SB_PesqModTabelaClick(); });
    AoClicar(SB_PesqGenMod, this, [this] { SB_PesqGenModClick(); });
}

void TFRelEmissao_Diaria::showEvent(QShowEvent* event)
{
    korv::ui::Form::showEvent(event);
    CarregaImagensFormulario(this);
}

// The tariff kind decides which search screen opens, and the tariff group already chosen limits
// what it lists. Without a kind there is no table to search, so nothing happens.
void TFRelEmissao_Diaria::SB_PesqModTabelaClick()
{
    // Follows the order of kTiposTarifa, since the list's index picks the entry directly.
    static const QStringList pesquisas{QStringLiteral("TFPesqSimplesTarifaAerea"), QStringLiteral("TFPesqSimplesTarifaRodoviaria"),
                                       QStringLiteral("TFPesqSimplesTarifaCorreio"), QStringLiteral("TFPesqSimplesTarifaExpressa")};
    const int tipo = cbTpTarifa->currentIndex();
    if (tipo < 0)
        return;
    CondicaoPesquisa = aspas(Edt_GrupoTabela->text().trimmed());
    const QString modelo = AbrePesquisa(pesquisas[tipo]).trimmed();
    // The condition is shared by the search screens; left set, it would also filter the next
    // search opened from elsewhere.
    CondicaoPesquisa.clear();
    if (!modelo.isEmpty())
        Edt_ModTabela->setText(modelo);
}

// Searches the surcharge models of the typed group. Aérea leaves out tariff type R and Rodoviária
// leaves out A; the other kinds, or none, add no restriction. With group ABC and Aérea the
// condition is 'ABC' AND TIPO_TARIFA <> 'R'.
void TFRelEmissao_Diaria::SB_PesqGenModClick()
{
    CondicaoPesquisa = aspas(EdtGen->text().trimmed());
    if (cbTpTarifa->currentIndex() == 0)
        CondicaoPesquisa += QStringLiteral(" AND TIPO_TARIFA <> 'R'");
    else if (cbTpTarifa->currentIndex() == 1)
        CondicaoPesquisa += QStringLiteral(" AND TIPO_TARIFA <> 'A'");
    const QString modelo = AbrePesquisa(QStringLiteral("TFPesqSimplesGeneralidade")).trimmed();
    CondicaoPesquisa.clear();
    if (!modelo.isEmpty())
        EdtGenMod->setText(modelo);
}

bool TFRelEmissao_Diaria::PreparaRelatorio(korv::report::Relatorio& relatorio)
{
    const bool comNumero = !EdtNColeta->text().trimmed().isEmpty();
    const bool comGrupo = codigoGrupo(CbGrpEmpColeta) != 0;
    if (comNumero != comGrupo) {
        MensagemSistema(this, QStringLiteral("E necessário preencher o numero e grupo da coleta."), MB_ICONWARNING);
        return false;
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    // Formulas are handed over as NAME=text; this one carries the period line with both dates.
    DefineFormulasCrystal(relatorio, {QStringLiteral("DATA_RELATORIO=Período de ") + DtInicial->date().toString(formato) +
                                      QStringLiteral(" até ") + DtFinal->date().toString(formato)});
    // Takes what follows the last hyphen, so a sector name may hold hyphens itself: "ADM - SUL -
    // 07" gives "07", sent as 7.
    const QString setor = ComboSetor->currentIndex() < 0 ? QString() : ComboSetor->currentText().section(QLatin1Char('-'), -1).trimmed();
    const int tipo = cbTpTarifa->currentIndex();
    // The user is the database session's, not a web session's: the report needs no session id.
    const QVariantList valores{
        DtInicial->date(),
        DtFinal->date(),
        codigoGrupo(CbGrpEmp),
        EdtUsua->text().trimmed(),
        setor.isEmpty() ? 0 : setor.toInt(),
        EdtCnpj->text().trimmed(),
        cbAtiva->isChecked() ? 1 : 0,
        tipo < 0 ? QString() : QString(kLetrasTarifa.at(tipo)),
        Edt_GrupoTabela->text().trimmed(),
        Edt_ModTabela->text().trimmed().isEmpty() ? 0 : Edt_ModTabela->text().trimmed().toInt(),
        EdtGen->text().trimmed(),
        EdtGenMod->text().trimmed().isEmpty() ? 0 : EdtGenMod->text().trimmed().toInt(),
        comNumero ? EdtNColeta->text().trimmed().toInt() : 0,
        codigoGrupo(CbGrpEmpColeta),
    };
    // The values are matched to the report's parameters by position, so a filter added or moved in
    // the list needs the same change in the report definition.
    DefineParametrosCrystal(relatorio, valores);
    return true;
}

// The definition is loaded and filled first, so a half given pick-up ends the click before any
// file is fetched.
void TFRelEmissao_Diaria::ImprimirClick()
{
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(QStringLiteral("Emissao_Diaria2")));
    if (!PreparaRelatorio(relatorio))
        return;
    bool disponivel = false;
    {
        // Lives only inside this block, so the busy cursor is gone before the preview opens.
        korv::ui::BusyCursor ampulheta;
        disponivel = BaixaRelatorio(CaminhoPastaSistema(QStringLiteral("Emissao_Diaria2.rpt")));
    }
    if (disponivel)
        ExecutaCrystal(relatorio);
}
