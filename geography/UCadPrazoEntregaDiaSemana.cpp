/*
 * Edits one delivery-deadline rule tied to a client, a service and a weekday, with an optional
 * route given as air codes or cities. Most columns are declared as form fields, but the weekday
 * and the route live in plain widgets and two city-code members. These are filled from the record
 * by mostraRegra whenever the dataset returns to browse or goes inactive, and written back by
 * gravaDiaETrecho just before the inherited save. The position in the route combo ties the two
 * directions together: it picks the visible box on screen and matches the TP_TRECHO value in the
 * table. Bulk deletion and spreadsheet import go to shared helpers and stored procedures.
 */
#include "geography/UCadPrazoEntregaDiaSemana.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "geography/UExcluiPrazos.h"
#include "geography/UFerramentasPrazo.h"
#include "geography/UPesquisasPrazo.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

using korv::db::DatasetState;

namespace {

// The position and the text both matter. Loading selects index day - 1, while saving reads the
// number after the hyphen, so an entry must keep its number one above its index and hold exactly
// one hyphen.
const char* const kDias[] = {"Domingo - 1", "Segunda - 2", "Terça - 3", "Quarta - 4",
                             "Quinta - 5",  "Sexta - 6",   "Sábado - 7"};

// The index is the route type stored in TP_TRECHO, with 0 for no route. A new type would also need
// its box in caixaTrecho, its cases in AbreTPTrecho and gravaDiaETrecho, and a higher limit in the
// loops that run from 1 to 3.
const char* const kTiposTrecho[] = {"Nenhum", "Sig. Orig x Cidade Destino", "Sig. Orig x Sig. Destino",
                                    "Cidade Orig x Cidade Destino"};

// The width is counted in letters W of the edit's own font, so 3 leaves room for about three wide
// capitals; 0 sets no limit.
QLineEdit* editLeitura(QWidget* pai, const QString& nome, int largura = 0)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setReadOnly(true);
    // Needs the edit to exist already, since the measure comes from its font.
    if (largura > 0)
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * largura);
    return edit;
}

// Accepts at most three characters, in a field four W's wide.
QLineEdit* editSigla(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    edit->setMaxLength(3);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 4);
    MaiusculasAoDigitar(edit);
    return edit;
}

// "Capital" and "Interior" side by side in a titled box; "Capital" checked.
QButtonGroup* localidade(QWidget* pai, QGridLayout* grade, int linha, int coluna, const QString& titulo,
                         const QString& nome)
{
    auto* caixa = new QGroupBox(titulo, pai);
    caixa->setObjectName(QStringLiteral("gb") + nome);
    auto* layout = new QHBoxLayout(caixa);
    auto* grupo = new QButtonGroup(pai);
    grupo->setObjectName(nome);
    // The ids follow the order of the texts: Capital gets 0 and Interior 1. AbreTPTrecho and
    // gravaDiaETrecho translate these ids to and from the stored letters, so swapping the texts
    // would swap the meaning of saved rules.
    int id = 0;
    for (const char* texto : {"Capital", "Interior"}) {
        auto* botao = new QRadioButton(QString::fromUtf8(texto), caixa);
        botao->setObjectName(nome + QString::fromUtf8(texto));
        grupo->addButton(botao, id++);
        layout->addWidget(botao);
    }
    grupo->button(0)->setChecked(true);
    // Spans three columns, so two of these boxes fit side by side when placed at columns 0 and 3.
    grade->addWidget(caixa, linha, coluna, 1, 3);
    return grupo;
}

// Blank or non-numeric text gives 0, which this screen takes as "no city": mostraCidade looks
// nothing up for it and gravaDiaETrecho clears the column.
int codigoOuZero(const korv::db::Dataset& qry, const QString& campo)
{
    return CampoAtual(qry, campo).trimmed().toInt();
}

}  // namespace

TFCadPrazoEntregaDiaSemana::TFCadPrazoEntregaDiaSemana(QWidget* parent) : TFCadModel(parent)
{
    // Comes first because HabilitaCampos and mostraRegra dereference widgets that are created
    // here.
    montaTela();
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Prazos",
            .nivel4 = "Prazo de Entrega p/ Dia da Semana",
            .paramRetorno1 = "@RET_ID_SEQ",
            .tipoMotivo = 0});
    FormCreate();
}

// ---- Layout ---------------------------------------------------------------------------------

void TFCadPrazoEntregaDiaSemana::montaTela()
{
    setObjectName(QStringLiteral("FCadPrazoEntregaDiaSemana"));
    setWindowTitle(QStringLiteral("Cadastro de Prazos por Cliente e Dia da Semana"));
    // The left joins keep a rule on screen even when its client or service has no matching row.
    // City names are not joined; mostraCidade fetches them separately.
    Qry->setSql(QStringLiteral(
        "select r.*, c.nome as nome_cliente, s.ds_servico from dbo.prazo_entrega_dia_semana r "
        "left join dbo.cliente c on c.codigo_cnpj_cpf = r.cod_cnpj_cpf "
        "left join dbo.servico s on s.id_servico = r.id_servico where r.id_seq = :id_seq"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PRAZO_ENTREGA_DIA_SEMANA"));

    SB_PesqCnpjCpf = CriaBotaoPesquisa(Painel, QStringLiteral("SB_PesqCnpjCpf"), QStringLiteral("Pesquisa de Cliente"));
    btnServico = CriaBotaoPesquisa(Painel, QStringLiteral("btnServico"), QStringLiteral("Pesquisa de serviços"));
    // Built before DeclaraCampos, which receives it as a ready-made widget.
    cbDiaSemana = new QComboBox(Painel);
    cbDiaSemana->setObjectName(QStringLiteral("cbDiaSemana"));
    for (const char* dia : kDias)
        cbDiaSemana->addItem(QString::fromUtf8(dia));

    const auto leitura = TipoCampo::Leitura;
    // montaTrecho() runs while this list is being built, and it creates the route widgets. The
    // connections to those widgets must therefore stay after this call.
    DeclaraCampos({
        {{.campo = "COD_CNPJ_CPF", .rotulo = "CNPJ", .tipo = leitura, .largura = 15},
         {.campo = "SB_PESQCNPJCPF", .rotulo = "", .pronto = SB_PesqCnpjCpf}},
        {{.campo = "SERVICO",
          .rotulo = "Serviço",
          .colunas = 4,
          .grupo = {{{.campo = "ID_SERVICO", .rotulo = "Cod.", .tipo = leitura, .largura = 6},
                     {.campo = "BTNSERVICO", .rotulo = "", .pronto = btnServico},
                     {.campo = "DS_SERVICO", .rotulo = "Descrição", .tipo = leitura, .colunas = 3}}}}},
        {{.campo = "DIA_SEMANA", .rotulo = "Dia da Semana", .pronto = cbDiaSemana},
         {.campo = "HR_COLETA_REALIZADA", .rotulo = "Hora Coleta", .largura = 6},
         {.campo = "QT_DIAS_LIMITE", .rotulo = "Qtde Dias Limite", .tipo = TipoCampo::Numero, .largura = 5},
         {.campo = "HR_LIMITE", .rotulo = "Hora Limite", .largura = 6},
         {.campo = "HR_LIMITE_COLETA", .rotulo = "Hora Limite Coleta", .largura = 6}},
        {{.campo = "DIAS_CORRIDOS", .rotulo = "Dias Corridos", .tipo = TipoCampo::Marca},
         {.campo = "TP_DIA_UTIL_FINAIS_DE_SEMANA", .rotulo = "Dia util final de semana", .tipo = TipoCampo::Marca}},
        {{.campo = "TRECHO", .rotulo = "", .colunas = 6, .pronto = montaTrecho()}},
        {{.campo = "DH_INCLUSAO", .rotulo = "Dt. Inclusão", .tipo = leitura},
         {.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = leitura},
         {.campo = "DH_ALTERACAO", .rotulo = "Dt. Alteração", .tipo = leitura},
         {.campo = "USUA_ALTERACAO", .rotulo = "Usuário Alteração", .tipo = leitura}},
    });

    AoClicar(SB_PesqCnpjCpf, this, [this] { SB_PesqCnpjCpfClick(); });
    AoClicar(btnServico, this, [this] { btnServicoClick(); });
    AoClicar(sbSigOrigem1, this, [this] { escolheSigla(edtSigOrigem1); });
    AoClicar(sbSigOrigem2, this, [this] { escolheSigla(edtSigOrigem2); });
    AoClicar(sbSigDestino2, this, [this] { escolheSigla(edtSigDestino2); });
    // The destination city of types 1 and 3 goes into the same member, CidadeDestinoTrecho, though
    // each box has its own pair of edits to show it.
    AoClicar(sbCidadeDestino1, this,
             [this] { escolheCidade(edtCidadeDestino1, edtUfDestino1, CidadeDestinoTrecho); });
    AoClicar(sbCidadeOrigem3, this, [this] { escolheCidade(edtCidadeOrigem3, edtUfOrigem3, CidadeOrigemTrecho); });
    AoClicar(sbCidadeDestino3, this,
             [this] { escolheCidade(edtCidadeDestino3, edtUfDestino3, CidadeDestinoTrecho); });
    connect(cbTipoTrecho, &QComboBox::currentIndexChanged, this, [this] { mostraCaixaTrecho(); });
    // Refreshes the loose widgets only in browse or inactive state. Reacting to edit or insert as
    // well would wipe a route being entered, since mostraRegra starts by clearing everything.
    connect(ds, &korv::ui::DataSource::stateChanged, this, [this] {
        if (Qry->state() == DatasetState::Browse || Qry->state() == DatasetState::Inactive)
            ExecutaAcao(this, [this] { mostraRegra(); });
    });

    SBExcluirTudo = BotaoAntesDeSair(this, QStringLiteral("SBExcluirTudo"), QStringLiteral("Excluir &Tudo"));
    AoClicar(SBExcluirTudo, this, [this] { SBExcluirTudoClick(); });
    Importar = BotaoAntesDeSair(this, QStringLiteral("Importar"), QStringLiteral("Importar"));
    AoClicar(Importar, this, [this] { ImportarClick(); });
    // The combo got its index 0 before the signal was connected, so this first call is what hides
    // the three boxes.
    mostraCaixaTrecho();
}

// Creates the type combo and the boxes for types 1 to 3, stacked in one layout. They share the
// space because mostraCaixaTrecho shows at most one of them.
QWidget* TFCadPrazoEntregaDiaSemana::montaTrecho()
{
    auto* trecho = new QGroupBox(QStringLiteral("Trecho"), Painel);
    trecho->setObjectName(QStringLiteral("gbTrecho"));
    auto* layout = new QVBoxLayout(trecho);
    auto* linhaTipo = new QHBoxLayout;
    linhaTipo->addWidget(new QLabel(QStringLiteral("Tipo"), trecho));
    cbTipoTrecho = new QComboBox(trecho);
    cbTipoTrecho->setObjectName(QStringLiteral("cbTipoTrecho"));
    for (const char* tipo : kTiposTrecho)
        cbTipoTrecho->addItem(QString::fromUtf8(tipo));
    linhaTipo->addWidget(cbTipoTrecho);
    linhaTipo->addStretch();
    layout->addLayout(linhaTipo);
    // Type n is kept at gbTrecho[n - 1], since type 0 has no box: type 3 sits at index 2.
    for (int tipo = 1; tipo <= 3; ++tipo)
        layout->addWidget(gbTrecho[tipo - 1] = caixaTrecho(tipo, QString::fromUtf8(kTiposTrecho[tipo])));
    return trecho;
}

// Each call assigns only the widget members of its own type. All three types must be built before
// any click is connected or a rule shown, because mostraRegra clears the edits of every box.
QGroupBox* TFCadPrazoEntregaDiaSemana::caixaTrecho(int tipo, const QString& titulo)
{
    // Created without a parent; adding it to the layout in montaTrecho makes it a child of the
    // route box, which then owns it.
    auto* caixa = new QGroupBox(titulo);
    caixa->setObjectName(QStringLiteral("gbTrecho%1").arg(tipo));
    auto* grade = new QGridLayout(caixa);
    auto rotulo = [&](const QString& texto, int linha, int coluna) {
        grade->addWidget(new QLabel(texto, caixa), linha, coluna);
    };
    auto botao = [&](const QString& nome, const QString& dica, int linha, int coluna) {
        QAbstractButton* b = CriaBotaoPesquisa(caixa, nome, dica);
        grade->addWidget(b, linha, coluna);
        return b;
    };
    const QString sigla = QStringLiteral("Pesquisa de Sigla Aérea");
    const QString cidade = QStringLiteral("Pesquisa de Cidade");
    if (tipo == 1) {
        rotulo(QStringLiteral("Sig. Comp. Orig."), 0, 0);
        grade->addWidget(edtSigOrigem1 = editSigla(caixa, QStringLiteral("edtSigOrigem1")), 0, 1);
        sbSigOrigem1 = botao(QStringLiteral("sbSigOrigem1"), sigla, 0, 2);
        rotulo(QStringLiteral("UF"), 0, 3);
        grade->addWidget(edtUfDestino1 = editLeitura(caixa, QStringLiteral("edtUfDestino1"), 3), 0, 4);
        rotulo(QStringLiteral("Cidade"), 0, 5);
        grade->addWidget(edtCidadeDestino1 = editLeitura(caixa, QStringLiteral("edtCidadeDestino1")), 0, 6);
        sbCidadeDestino1 = botao(QStringLiteral("sbCidadeDestino1"), cidade, 0, 7);
    } else if (tipo == 2) {
        rotulo(QStringLiteral("Sig. Comp. Orig."), 0, 0);
        grade->addWidget(edtSigOrigem2 = editSigla(caixa, QStringLiteral("edtSigOrigem2")), 0, 1);
        sbSigOrigem2 = botao(QStringLiteral("sbSigOrigem2"), sigla, 0, 2);
        rotulo(QStringLiteral("Sig. Comp. Dest."), 0, 3);
        grade->addWidget(edtSigDestino2 = editSigla(caixa, QStringLiteral("edtSigDestino2")), 0, 4);
        sbSigDestino2 = botao(QStringLiteral("sbSigDestino2"), sigla, 0, 5);
        // Row 1 holds the two choices below the codes they qualify: origin over columns 0 to 2,
        // destination over columns 3 to 5.
        rbLocOrigem2 = localidade(caixa, grade, 1, 0, QStringLiteral("Loc. Origem"), QStringLiteral("rbLocOrigem2"));
        rbLocDestino2 = localidade(caixa, grade, 1, 3, QStringLiteral("Loc. Destino"), QStringLiteral("rbLocDestino2"));
    } else {
        // Row 0 is the origin and row 1 the destination, with the state in columns 0 and 1 and the
        // city from column 2 on, whatever the order in which they are added.
        rotulo(QStringLiteral("UF"), 0, 0);
        grade->addWidget(edtUfOrigem3 = editLeitura(caixa, QStringLiteral("edtUfOrigem3"), 3), 0, 1);
        rotulo(QStringLiteral("Cidade Origem"), 0, 2);
        grade->addWidget(edtCidadeOrigem3 = editLeitura(caixa, QStringLiteral("edtCidadeOrigem3")), 0, 3);
        sbCidadeOrigem3 = botao(QStringLiteral("sbCidadeOrigem3"), cidade, 0, 4);
        rotulo(QStringLiteral("Cidade Destino"), 1, 2);
        grade->addWidget(edtCidadeDestino3 = editLeitura(caixa, QStringLiteral("edtCidadeDestino3")), 1, 3);
        sbCidadeDestino3 = botao(QStringLiteral("sbCidadeDestino3"), cidade, 1, 4);
        rotulo(QStringLiteral("UF"), 1, 0);
        grade->addWidget(edtUfDestino3 = editLeitura(caixa, QStringLiteral("edtUfDestino3"), 3), 1, 1);
    }
    return caixa;
}

void TFCadPrazoEntregaDiaSemana::HabilitaCampos(bool habilitado)
{
    TFCadModel::HabilitaCampos(habilitado);
    cbDiaSemana->setEnabled(habilitado);
    // The combo's parent is the whole route group, so this also switches the three boxes and the
    // buttons, edits and radio buttons inside them.
    cbTipoTrecho->parentWidget()->setEnabled(habilitado);
}

// With index 0 no box matches and all three are hidden. A hidden box keeps its contents, but
// gravaDiaETrecho reads only the box of the chosen type.
void TFCadPrazoEntregaDiaSemana::mostraCaixaTrecho()
{
    for (int tipo = 1; tipo <= 3; ++tipo)
        gbTrecho[tipo - 1]->setVisible(cbTipoTrecho->currentIndex() == tipo);
}

// ---- Showing a rule -------------------------------------------------------------------------

void TFCadPrazoEntregaDiaSemana::mostraRegra()
{
    // Clearing precedes the state test so that nothing of the previous rule survives, either on an
    // empty screen or in the boxes that the next rule does not use.
    for (QLineEdit* edit : {edtSigOrigem1, edtUfDestino1, edtCidadeDestino1, edtSigOrigem2, edtSigDestino2,
                            edtUfOrigem3, edtCidadeOrigem3, edtCidadeDestino3, edtUfDestino3})
        edit->clear();
    rbLocOrigem2->button(0)->setChecked(true);
    rbLocDestino2->button(0)->setChecked(true);
    CidadeOrigemTrecho = 0;
    CidadeDestinoTrecho = 0;
    // Without a current record the combos fall back to their first entries, Domingo and Nenhum,
    // and the city codes stay 0.
    if (Qry->state() != DatasetState::Browse || Qry->isEmpty()) {
        cbDiaSemana->setCurrentIndex(0);
        cbTipoTrecho->setCurrentIndex(0);
        return;
    }
    const int dia = codigoOuZero(*Qry, QStringLiteral("DIA_SEMANA"));
    // Keeps the index within 0 to 6: day 3 selects index 2, "Terça - 3".
    if (dia >= 1 && dia <= 7)
        cbDiaSemana->setCurrentIndex(dia - 1);
    AbreTPTrecho();
}

// Fills only the box of the stored type and relies on mostraRegra having emptied the others. A
// blank or unknown TP_TRECHO ends as index 0, no route.
void TFCadPrazoEntregaDiaSemana::AbreTPTrecho()
{
    const QString tipo = CampoAtual(*Qry, QStringLiteral("TP_TRECHO")).trimmed();
    // Types 1 and 2 share the SIG_ORIGEM column but show it in different edits, so it is read once
    // here.
    const QString sigOrigem = CampoAtual(*Qry, QStringLiteral("SIG_ORIGEM")).trimmed();
    if (tipo == QLatin1String("1")) {
        cbTipoTrecho->setCurrentIndex(1);
        edtSigOrigem1->setText(sigOrigem);
        CidadeDestinoTrecho = codigoOuZero(*Qry, QStringLiteral("COD_CIDADE_DESTINO"));
        mostraCidade(CidadeDestinoTrecho, edtCidadeDestino1, edtUfDestino1);
    } else if (tipo == QLatin1String("2")) {
        cbTipoTrecho->setCurrentIndex(2);
        edtSigOrigem2->setText(sigOrigem);
        edtSigDestino2->setText(CampoAtual(*Qry, QStringLiteral("SIG_DESTINO")).trimmed());
        // Returns the radio button's id: "C" gives 0, Capital, and anything else, blank included,
        // gives 1, Interior.
        const auto interior = [this](const QString& campo) {
            return CampoAtual(*Qry, campo).trimmed() == QLatin1String("C") ? 0 : 1;
        };
        rbLocOrigem2->button(interior(QStringLiteral("LOCALIZACAO_ORIGEM")))->setChecked(true);
        rbLocDestino2->button(interior(QStringLiteral("LOCALIZACAO_DESTINO")))->setChecked(true);
    } else if (tipo == QLatin1String("3")) {
        cbTipoTrecho->setCurrentIndex(3);
        CidadeOrigemTrecho = codigoOuZero(*Qry, QStringLiteral("COD_CIDADE_ORIGEM"));
        CidadeDestinoTrecho = codigoOuZero(*Qry, QStringLiteral("COD_CIDADE_DESTINO"));
        mostraCidade(CidadeOrigemTrecho, edtCidadeOrigem3, edtUfOrigem3);
        mostraCidade(CidadeDestinoTrecho, edtCidadeDestino3, edtUfDestino3);
    } else {
        cbTipoTrecho->setCurrentIndex(0);
    }
    // The combo signals only when its index changes, so two rules of the same type in a row would
    // not trigger it; this call does not depend on that.
    mostraCaixaTrecho();
}

void TFCadPrazoEntregaDiaSemana::mostraCidade(int codigo, QLineEdit* nome, QLineEdit* uf)
{
    // With no city the edits stay as mostraRegra left them, blank, and both queries are spared.
    if (codigo == 0)
        return;
    nome->setText(korv::db::valueToString(
        ConsultaValor(QStringLiteral("select descricao from dbo.cidade where codigo = :codigo"), {codigo})));
    uf->setText(korv::db::valueToString(
        ConsultaValor(QStringLiteral("select sig_estado from dbo.cidade where codigo = :codigo"), {codigo})));
}

// ---- Actions --------------------------------------------------------------------------------

void TFCadPrazoEntregaDiaSemana::IncluirClick()
{
    // The inherited step comes first because the field assignments below need the new record in
    // place.
    TFCadModel::IncluirClick();
    // Both check marks start as an explicit false, so a new rule does not depend on the user
    // touching them.
    Qry->fieldByName(QStringLiteral("DIAS_CORRIDOS")).setAsBoolean(false);
    Qry->fieldByName(QStringLiteral("TP_DIA_UTIL_FINAIS_DE_SEMANA")).setAsBoolean(false);
    mostraCaixaTrecho();
}

void TFCadPrazoEntregaDiaSemana::GravarClick()
{
    // Must precede the inherited save: the weekday and the route reach the record only here, and
    // after it they would miss the row being written.
    gravaDiaETrecho();
    TFCadModel::GravarClick();
}

// Writes all seven route columns on each save, not just those of the chosen type. A rule changed
// from type 2 to type 3 thus loses its old codes and Capital/Interior letters instead of keeping
// them beside the new cities.
void TFCadPrazoEntregaDiaSemana::gravaDiaETrecho()
{
    // Takes what follows the first hyphen: "Quarta - 4" gives " 4", trimmed to "4" and stored as
    // 4.
    const QString dia = cbDiaSemana->currentText().section(QLatin1Char('-'), 1).trimmed();
    Qry->fieldByName(QStringLiteral("DIA_SEMANA")).setAsInteger(dia.toInt());

    // Members not named in the cases below keep their defaults, empty text or 0, and those
    // defaults are what clears the unused columns. The designated initializers must follow the
    // order of declaration here.
    struct Trecho {
        QString tipo;
        QString sigOrigem, sigDestino, locOrigem, locDestino;
        int cidadeOrigem = 0, cidadeDestino = 0;
    } t;
    const auto localidade = [](QButtonGroup* grupo) {
        // Mirrors the reading in AbreTPTrecho: id 1 is stored as "I", and any other id as "C".
        return grupo->checkedId() == 1 ? QStringLiteral("I") : QStringLiteral("C");
    };
    switch (cbTipoTrecho->currentIndex()) {
    case 1:
        t = {.tipo = QStringLiteral("1"), .sigOrigem = edtSigOrigem1->text().trimmed(),
             .cidadeDestino = CidadeDestinoTrecho};
        break;
    case 2:
        t = {.tipo = QStringLiteral("2"), .sigOrigem = edtSigOrigem2->text().trimmed(),
             .sigDestino = edtSigDestino2->text().trimmed(), .locOrigem = localidade(rbLocOrigem2),
             .locDestino = localidade(rbLocDestino2)};
        break;
    case 3:
        t = {.tipo = QStringLiteral("3"), .cidadeOrigem = CidadeOrigemTrecho, .cidadeDestino = CidadeDestinoTrecho};
        break;
    // "Nenhum" leaves the structure at its defaults: TP_TRECHO gets an empty text and the other
    // six columns are cleared. AbreTPTrecho reads that back as index 0.
    default:
        break;
    }
    // Empty text is stored as a cleared field rather than as an empty string.
    const auto texto = [this](const char* campo, const QString& valor) {
        if (valor.isEmpty())
            Qry->fieldByName(QString::fromLatin1(campo)).clear();
        else
            Qry->fieldByName(QString::fromLatin1(campo)).setAsString(valor);
    };
    // Code 0 means no city chosen, so the field is cleared instead of storing a 0 that would stand
    // for a city code.
    const auto cidade = [this](const char* campo, int codigo) {
        if (codigo == 0)
            Qry->fieldByName(QString::fromLatin1(campo)).clear();
        else
            Qry->fieldByName(QString::fromLatin1(campo)).setAsInteger(codigo);
    };
    Qry->fieldByName(QStringLiteral("TP_TRECHO")).setAsString(t.tipo);
    texto("SIG_ORIGEM", t.sigOrigem);
    texto("SIG_DESTINO", t.sigDestino);
    texto("LOCALIZACAO_ORIGEM", t.locOrigem);
    texto("LOCALIZACAO_DESTINO", t.locDestino);
    cidade("COD_CIDADE_ORIGEM", t.cidadeOrigem);
    cidade("COD_CIDADE_DESTINO", t.cidadeDestino);
}

void TFCadPrazoEntregaDiaSemana::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Prazo de Entrega Cliente Geral");
    pesquisa.config.tabela = QStringLiteral("VIEW_PRAZO_ENTREGA_DIA_SEMANA");
    pesquisa.config.colunas = QStringLiteral(" * ");
    pesquisa.config.campos = QStringLiteral("CNPJ,NOME,ID_SERVICO");
    pesquisa.config.campoChave = QStringLiteral("CNPJ");
    pesquisa.config.retornos = {QStringLiteral("ID"), QStringLiteral("NOME")};
    pesquisa.config.camposFiltro = {QStringLiteral("CNPJ")};
    pesquisa.config.ordem = QStringLiteral("ID,NOME");
    pesquisa.config.mostraFiltros = true;
    pesquisa.rotulos = {QStringLiteral("CNPJ/CPF"), QStringLiteral("Nome Cliente"), QStringLiteral("Serviço")};
    // The returned text is used as the rule's ID_SEQ, the single key of the query. An empty return
    // passes an empty key list instead of a list holding one blank key.
    const QString id = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    Editor().abrePorChaves(id.isEmpty() ? QStringList{} : QStringList{id});
    Botoes();
}

void TFCadPrazoEntregaDiaSemana::SB_PesqCnpjCpfClick()
{
    EscolhePesquisaPrazo(this, PesquisaPrazo::Cliente, *Qry, QStringLiteral("COD_CNPJ_CPF"),
                         QStringLiteral("NOME_CLIENTE"));
}

void TFCadPrazoEntregaDiaSemana::btnServicoClick()
{
    // The client code of the current record goes along with the service search, read at the moment
    // of the click.
    EscolhePesquisaPrazo(this, PesquisaPrazo::Servico, *Qry, QStringLiteral("ID_SERVICO"), QStringLiteral("DS_SERVICO"),
                         CampoAtual(*Qry, QStringLiteral("COD_CNPJ_CPF")));
}

// Changes only the edit, not the dataset; the code reaches the record when gravaDiaETrecho runs.
// Outside insert or edit the click does nothing, so a rule that is only being viewed keeps its
// text.
void TFCadPrazoEntregaDiaSemana::escolheSigla(QLineEdit* edit)
{
    if (!EmEdicao(*Qry))
        return;
    edit->setText(AbrePesquisa(QStringLiteral("TFPesqSimplesSiglaAerea")).trimmed());
}

// The code goes by reference into the member that will be saved, while the two edits are only for
// display. All three change together, so the name shown matches the code.
void TFCadPrazoEntregaDiaSemana::escolheCidade(QLineEdit* nome, QLineEdit* uf, int& codigo)
{
    if (!EmEdicao(*Qry))
        return;
    const QString escolhida = AbrePesquisa(QStringLiteral("TFPesqSimplesCidade")).trimmed();
    // An empty or non-numeric return becomes 0, which blanks name and state and so removes the
    // city from the route.
    codigo = escolhida.toInt();
    // RetornoPesquisa2 and RetornoPesquisa3 are shared results of the search just made, so they
    // must be read before another search is opened.
    nome->setText(codigo == 0 ? QString() : RetornoPesquisa2);
    uf->setText(codigo == 0 ? QString() : RetornoPesquisa3);
}

void TFCadPrazoEntregaDiaSemana::SBExcluirTudoClick()
{
    // Passes the procedure and the criterion but not Qry, so the rule on screen is not handed over
    // as the one to delete.
    ExcluiPrazos(this, QStringLiteral("STORED_EXCLUI_PRAZO_ENTREGA_DIA_SEMANA"), CriterioExclusaoPrazo::ServicoSemPergunta);
}

void TFCadPrazoEntregaDiaSemana::ImportarClick()
{
    // Built once, on the first click, and reused afterwards. Unlike the table, which keeps city
    // codes, the sheet names each city by name and state.
    static const LayoutImportacao layout{
        .nome = QStringLiteral("PrazoEntregaDiaSemana"),
        .tabelaReal = QStringLiteral("dbo.planilha_prazo_entrega_dia_semana"),
        .colunas = {QStringLiteral("COD_CNPJ_CPF"), QStringLiteral("ID_SERVICO"), QStringLiteral("DIA_SEMANA"),
                    QStringLiteral("QT_DIAS_LIMITE"), QStringLiteral("HR_LIMITE"), QStringLiteral("HR_COLETA_REALIZADA"),
                    QStringLiteral("DIAS_CORRIDOS"), QStringLiteral("TP_TRECHO"), QStringLiteral("SIG_ORIGEM"),
                    QStringLiteral("CIDADE_DESTINO"), QStringLiteral("UF_DESTINO"), QStringLiteral("SIG_DESTINO"),
                    QStringLiteral("LOCALIZACAO_ORIGEM"), QStringLiteral("LOCALIZACAO_DESTINO"),
                    QStringLiteral("CIDADE_ORIGEM"), QStringLiteral("UF_ORIGEM")},
        .procedimento = QStringLiteral("stored_importa_prazo_entrega_dia_semana")};
    // The result sheet is produced only when the import reports success.
    if (ImportaPlanilhaTela(this, *Qry->connection(), layout, Qry))
        PlanilhaResultadoImportacao(*Qry->connection(), ImportacaoPrazo::DiaSemana);
}
