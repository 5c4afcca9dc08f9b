/*
 * Builds and drives the invoicing tab of the client screen, working on that screen's record
 * through m_tela. Flags and plain fields are declared to the client screen, while the billing
 * term, the checks and the lists of clerks, payers and banks are filled from their own tables. The
 * term, checks, clerks and banks follow the billing party kept in m_cobrancaMostrada; the payer
 * exceptions follow the client itself. The list buttons write to the database at once, but the
 * term and the checks wait for the client's save, which takes them from PreparaGravacao and
 * Companheiros. Mostra loads the whole tab, and CobrancaMudou reloads the part that depends on the
 * billing party.
 */
#include "parties/UCadClienteFaturamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "forms/UFuncoesTela.h"
#include "parties/UCadCliente.h"
#include "parties/UControlesLista.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBGrid.h"

namespace {

// The limit also applies to text set from code: in an edit made with 50, a longer bank description
// shows its first 50 characters.
QLineEdit* edit(QWidget* pai, const QString& nome, int limite, bool somenteLeitura = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(limite);
    e->setReadOnly(somenteLeitura);
    return e;
}

// Captions contain accents and are read as UTF-8; column and control names are plain ASCII, so the
// Latin-1 conversion is enough for them.
CampoTela flag(const char* campo, const char* rotulo, const char* nome)
{
    return {.campo = QLatin1String(campo), .rotulo = QString::fromUtf8(rotulo), .tipo = TipoCampo::Marca,
            .nome = QLatin1String(nome)};
}

}  // namespace

// Needs a client screen whose Qry already exists, because the builders declare fields on that
// screen and take its connection, and a working database, because two of them read their choices
// while being built. The screen is held by reference and must outlive this tab.
TFaturamentoCliente::TFaturamentoCliente(TFCadCliente& tela, QWidget* parent) : QWidget(parent), m_tela(tela)
{
    setObjectName(QStringLiteral("tsFaturamento"));
    auto* colunas = new QHBoxLayout(this);
    // Two columns: three side by side would not fit a 1280-pixel display.
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(montaFlags());
    esquerda->addWidget(montaOutros());
    esquerda->addStretch(1);
    auto* direita = new QVBoxLayout;
    direita->addWidget(montaFaturamento());
    direita->addWidget(montaConsistencias());
    direita->addWidget(montaFaturistas());
    direita->addWidget(montaPagadores());
    direita->addWidget(montaBancos());
    colunas->addLayout(esquerda, 1);
    colunas->addLayout(direita, 1);
}

// ---- Layout ---------------------------------------------------------------------------------

QWidget* TFaturamentoCliente::montaFlags()
{
    auto* caixa = new QWidget(this);
    auto* layout = new QVBoxLayout(caixa);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* documentos = new QGroupBox(QStringLiteral("Documento Contábil"), caixa);
    documentos->setObjectName(QStringLiteral("GB_DocumentoContabil"));
    // The boxes are laid out in the group passed last, but the fields are declared on the client
    // screen, so they are edited and saved with the client's record.
    m_tela.DeclaraCampos({{flag("EXIGE_CTR", "CTR", "ck_CTR"), flag("EXIGE_CTA", "CTA", "ck_CTA"),
                           flag("EXIGE_FAT_NF", "NF", "ck_NF"), flag("EXIGE_CTE", "CT-e", "DbChk_ExigeCte")}},
                         documentos);
    auto* outras = new QGroupBox(QStringLiteral("Outras Opções de Faturamento"), caixa);
    outras->setObjectName(QStringLiteral("GB_OutrasOpcoes"));
    m_tela.DeclaraCampos(
        {{flag("ACEITA_VALOR_ACORDADO", "Aceita Valor Acordado", "DbChk_AceitaValorAcordado"),
          flag("BLOQUEIA_REDESPACHO", "Bloqueia Redespacho", "ck_BloqueiaRedespacho")},
         {flag("EXIGE_CC", "Habilita Centro de Custo", "DbChk_ExigeCC"),
          flag("FATURA_SOMENTE_ENTREGUE", "Fatura somente ND's Entr.", "DbChk_FaturaSomenteEntregue")},
         {flag("ARREDONDA_PESO_CUBADO", "Arrededonda Peso Cubado", "DbChk_ArredondaPesoCubado"),
          flag("HABILITA_SUBSTITUICAO", "Habilita Substituição Tribut.", "DbChk_HabilitaSubstituicao")},
         {flag("EXIGE_PRE_FATURA", "Exige Pré-Fatura", "DbChk_ExigePreFatura"),
          flag("FOB_DIRIGIDO_OBRIGATORIO", "FOB Dirigido Obrigatório", "DbChk_FobDirigidoObrigatorio")},
         {flag("SUSPENDE_EMISSAO_REM", "Susp.Emi.Remetente", "DbChk_SuspendeEmissaoRem"),
          flag("EXIGE_FATOR_CUBAGEM", "Exige Fator Cubagem", "DbChk_ExigeFatorCubagem")},
         {flag("SUSPENDE_EMISSAO_DEST", "Susp.Emi.Destinatário", "DbChk_SuspendeEmissaoDest"),
          flag("TP_ACEITA_DEVOLUCAO", "Aceita Devolução", "DbChk_AceitaDevolucao")},
         {flag("TP_DIA_UTIL_FINAIS_DE_SEMANA", "Finais de Semana c/Dia Útil", "DbChk_DiaUtilFinaisDeSemana"),
          flag("TP_ACEITA_REENTREGA", "Aceita Reentrega", "DbChk_AceitaReentrega")},
         {flag("REMUNERA_COLETA_IMPRODUTIVA", "Remunera OC Improdutiva", "DbChk_RemuneraColetaImprodutiva"),
          flag("ARREDONDA_PESO_REAL", "Arredonda Peso Real", "DbChk_ArredondaPesoReal")},
         {flag("SUSPENDE_EMISSAO", "Suspender Emissão", "DbChk_SuspendeEmissao"),
          flag("TP_DIA_CORRIDO_PRAZO", "Prazo c/Dias Corridos", "DbChk_DiaCorridoPrazo")},
         {flag("PERMITE_INCLUSAO_EM_FATURA_COM_NDS_DE_OUTRO_GRUPO", "Fatura Grupos Distintos",
               "DbChk_FaturaGruposDistintos"),
          flag("APLICA_RADICAL_PESQUISA_SERVICO", "Aplicar Radical Pesquisa de Serviços",
               "DbChk_AplicaRadicalPesquisaServico")}},
        outras);
    auto* agrega = new QGroupBox(QStringLiteral("Agrega Imposto"), caixa);
    agrega->setObjectName(QStringLiteral("GB_AgregaImposto"));
    m_tela.DeclaraCampos({{flag("AGREGA_IMPOSTO", "CTR", "DbChk_AgregaImposto"),
                           flag("AGREGA_IMPOSTO_CTA", "CTA", "DbChk_AgregaImpostoCta"),
                           flag("AGREGA_IMPOSTO_NF", "NF", "DbChk_AgregaImpostoNf")}},
                         agrega);
    for (QWidget* grupo : {static_cast<QWidget*>(documentos), static_cast<QWidget*>(outras),
                           static_cast<QWidget*>(agrega)})
        layout->addWidget(grupo);
    return caixa;
}

// Establishment type, RNTRC, the company group of the CT-e and the decimals of the calculation.
QWidget* TFaturamentoCliente::montaOutros()
{
    auto* grupo = new QGroupBox(this);
    grupo->setObjectName(QStringLiteral("GB_OutrosFaturamento"));
    // Button and description are created before DeclaraCampos, which receives them as ready-made
    // controls and places them beside the code.
    SB_PesqEstabelecimento = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqEstabelecimento"),
                                               QStringLiteral("Pesquisa de Tipo de Estabelecimento"));
    Edt_DescEstabelecimento = edit(grupo, QStringLiteral("Edt_DescEstabelecimento"), 100, true);
    m_tela.DeclaraCampos(
        {{{.campo = "CFOP_ESTABELECIMENTO", .rotulo = "Tipo de Estabelecimento", .tipo = TipoCampo::Leitura,
           .nome = "DbEdt_CfopEstabelecimento", .largura = 4},
          {.campo = "SB_ESTABELECIMENTO", .rotulo = "", .pronto = SB_PesqEstabelecimento},
          {.campo = "DS_ESTABELECIMENTO", .rotulo = "", .colunas = 2, .pronto = Edt_DescEstabelecimento}},
         {{.campo = "COD_RNTRC", .rotulo = "RNTRC", .nome = "DbEdt_Rntrc", .largura = 8},
          {.campo = "COD_GRUPOEMPRESA_CTE", .rotulo = "Grupo CT-e", .tipo = TipoCampo::Leitura,
           .nome = "DbEdt_GrupoEmpresaCte", .largura = 4}},
         {{.campo = "QTDE_DECIMOS_EM_ADVALOREM", .rotulo = "Qtde Casas Dec. AdVal", .tipo = TipoCampo::Numero,
           .nome = "DbEdt_DecimosAdValorem", .largura = 3},
          {.campo = "QT_DECIMOS_PESOS", .rotulo = "Qtde Casas Dec. Pesos", .tipo = TipoCampo::Numero,
           .nome = "DbEdt_DecimosPesos", .largura = 3}}},
        grupo);
    auto* botaoGrupoCte = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqGrupoCte"), QStringLiteral("Grupo CT-e"));
    // Relies on DeclaraCampos having given the group a grid layout. With rows 0 to 2 in use,
    // rowCount is 3, so the button goes into a new row 3 below the fields.
    auto* grade = qobject_cast<QGridLayout*>(grupo->layout());
    grade->addWidget(botaoGrupoCte, grade->rowCount(), 0);
    AoClicar(SB_PesqEstabelecimento, &m_tela, [this] { pesquisaEstabelecimento(); });
    AoClicar(botaoGrupoCte, &m_tela, [this] { pesquisaGrupoCte(); });
    return grupo;
}

// Invoicing limits and the billing term.
QWidget* TFaturamentoCliente::montaFaturamento()
{
    auto* grupo = new QGroupBox(QStringLiteral("Faturamento"), this);
    grupo->setObjectName(QStringLiteral("GB_Faturamento"));
    cbPeriodicidade = new QComboBox(grupo);
    cbPeriodicidade->setObjectName(QStringLiteral("cbPeriodicidade"));
    // The blank entry comes first and carries an invalid value. mostraPrazo returns to index 0
    // when there is no term, and the save code reads the invalid value as "no period".
    cbPeriodicidade->addItem(QString(), QVariant());
    for (auto tipos = ExecutaSql(QStringLiteral("select itd_id, itd_descricao from dbo.tipo_itens "
                                                "where dom_id = 1 order by itd_id"));
         !tipos->eof(); tipos->next())
        cbPeriodicidade->addItem(tipos->fieldByName(QStringLiteral("ITD_DESCRICAO")).asString(),
                                 tipos->fieldByName(QStringLiteral("ITD_ID")).asInteger());
    Edt_PrazoDias = edit(grupo, QStringLiteral("Edt_PrazoDias"), 20);
    MaiusculasAoDigitar(Edt_PrazoDias);
    Edt_PrazoFat = edit(grupo, QStringLiteral("Edt_PrazoFat"), 5);
    // Typing is held to whole numbers from 0 to 99999, which Companheiros can then convert without
    // a check of its own.
    Edt_PrazoFat->setValidator(new QIntValidator(0, 99999, Edt_PrazoFat));
    // The three term controls are handed over ready-made because they show the billing party's
    // term, which mostraPrazo reads from another table; PreparaGravacao copies them into the
    // record before the save.
    m_tela.DeclaraCampos(
        {{flag("EMITE_INADIMPLENTE", "Permite Faturar Inadimplente", "DbChk_EmiteInadimplente"),
          flag("DADOS_COBRANCA_EM_DADOS_SACADO", "Inverter Dados de Cobrança/Sacado", "ck_InverterDados")},
         {{.campo = "QT_NDS_LIMITE_POR_FATURA", .rotulo = "Qt. ND's Fatura", .tipo = TipoCampo::Numero,
           .nome = "DbEdt_QtNdsFatura", .largura = 6},
          {.campo = "VL_LIMITE_POR_FATURA", .rotulo = "Vl.Limite Fatura", .tipo = TipoCampo::Numero,
           .nome = "DbEdt_VlLimiteFatura", .largura = 12}},
         {flag("TP_BLOQUEIA_REMETENTE_DIFERENTE_AO_INCLUIR_ND_NA_FATURA", "Bloqueia Remetente Diferentes ",
               "DbChk_BloqueiaRemetenteDiferente"),
          flag("TP_BLOQUEIA_ALIQUOTA_DIFERENTE_AO_INCLUIR_ND_NA_FATURA", "Bloqueia Alíquota Diferente",
               "DbChk_BloqueiaAliquotaDiferente")},
         {{.campo = "ITM_ID_PRAZO_PAG", .rotulo = "Periodicidade", .pronto = cbPeriodicidade},
          {.campo = "PRAZO_DIAS", .rotulo = "Dia(s) ", .pronto = Edt_PrazoDias},
          {.campo = "PRAZO_FAT", .rotulo = "Prazo", .pronto = Edt_PrazoFat}}},
        grupo);
    return grupo;
}

// Creates a closed, read-only dataset owned by this tab. The abre methods set its single parameter
// and open it; changes go through the stored procedures instead, followed by a new read.
korv::db::Dataset* TFaturamentoCliente::lista(const QString& nome, const QString& sql)
{
    auto* dataset = new korv::db::Dataset(m_tela.Qry->connection(), sql, this);
    dataset->setObjectName(nome);
    dataset->setReadOnly(true);
    return dataset;
}

QWidget* TFaturamentoCliente::montaFaturistas()
{
    auto* grupo = new QGroupBox(QStringLiteral("Faturista do Cliente"), this);
    grupo->setObjectName(QStringLiteral("GB_Faturista"));
    Edt_GrupoFaturista = edit(grupo, QStringLiteral("Edt_GrupoFaturista"), 6);
    SB_PesqGrupoFaturista = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqGrupoFaturista"), QStringLiteral("Grupo"));
    cbFaturista = new QComboBox(grupo);
    cbFaturista->setObjectName(QStringLiteral("cbFaturista"));
    Bit_IncluiFaturista = BotaoLista(grupo, QStringLiteral("Bit_IncluiFaturista"), QStringLiteral("Incluir"));
    Bit_ExcluiFaturista = BotaoLista(grupo, QStringLiteral("Bit_ExcluiFaturista"), QStringLiteral("Excluir"));
    // Compares dbo.radical_cnpj of both sides, so clerks stored under another number with the same
    // result are listed too. That is why the grid shows the CNPJ of each row.
    Qry_Faturista = lista(QStringLiteral("Qry_Faturista"),
                          QStringLiteral("select * from dbo.cliente_faturista "
                                         "where dbo.radical_cnpj(codigo_cnpj_cpf) = dbo.radical_cnpj(:cnpj) "
                                         "order by usuario"));
    Grade_Faturista = CriaGradeLista(grupo, QStringLiteral("Grade_Faturista"), Qry_Faturista,
                                     {{.fieldName = "CODIGO_CNPJ_CPF", .title = "CNPJ / CPF"},
                                      {.fieldName = "COD_GRUPOEMPRESA", .title = "Grupo"},
                                      {.fieldName = "USUARIO", .title = "Usuário"}});
    auto* layout = new QGridLayout(grupo);
    layout->addWidget(new QLabel(QStringLiteral("Grupo "), grupo), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Lista de Faturistas "), grupo), 0, 2);
    layout->addWidget(Edt_GrupoFaturista, 1, 0);
    layout->addWidget(SB_PesqGrupoFaturista, 1, 1);
    layout->addWidget(cbFaturista, 1, 2);
    layout->addWidget(Bit_IncluiFaturista, 1, 3);
    layout->addWidget(Bit_ExcluiFaturista, 1, 4);
    layout->addWidget(Grade_Faturista, 2, 0, 1, 5);
    AoClicar(SB_PesqGrupoFaturista, &m_tela, [this] { pesquisaGrupoFaturista(); });
    // The clerks offered depend on the group typed, so they are read again when the edit is left.
    AoSair(Edt_GrupoFaturista, &m_tela, [this] { carregaUsuarios(); });
    AoClicar(Bit_IncluiFaturista, &m_tela, [this] { incluiFaturista(); });
    AoClicar(Bit_ExcluiFaturista, &m_tela, [this] { excluiFaturista(); });
    return grupo;
}

QWidget* TFaturamentoCliente::montaPagadores()
{
    auto* grupo = new QGroupBox(QStringLiteral("Configuração de Pagador"), this);
    grupo->setObjectName(QStringLiteral("GB_Pagador"));
    Edt_CnpjPagador = edit(grupo, QStringLiteral("Edt_CnpjPagador"), 14);
    SB_PesqPagador = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqPagador"), QStringLiteral("Pagador Exceção"));
    Edt_NomePagador = edit(grupo, QStringLiteral("Edt_NomePagador"), 100, true);
    ck_Fatura = MarcaLista(grupo, QStringLiteral("ck_Fatura"), QStringLiteral("Fatura"));
    ck_Fatura->setChecked(true);
    ck_ND = MarcaLista(grupo, QStringLiteral("ck_ND"), QStringLiteral("ND"));
    ck_CriterioInverso = MarcaLista(grupo, QStringLiteral("ck_CriterioInverso"), QStringLiteral("Critério Inverso"));
    Bit_IncluiPagador = BotaoLista(grupo, QStringLiteral("Bit_IncluiPagador"), QStringLiteral("Incluir"));
    Bit_ExcluiPagador = BotaoLista(grupo, QStringLiteral("Bit_ExcluiPagador"), QStringLiteral("Excluir"));
    // Matches the client's exact number, unlike the clerk and bank lists. The inner join leaves
    // out an exception whose payer has no client record.
    Qry_Pagador = lista(QStringLiteral("Qry_Pagador"),
                        QStringLiteral("select p.*, c.nome from dbo.cliente_pagador_excecao p "
                                       "join dbo.cliente c on c.codigo_cnpj_cpf = p.codigo_cnpj_cpf_excecao "
                                       "where p.codigo_cnpj_cpf = :cnpj order by c.nome"));
    Grade_Pagador = CriaGradeLista(grupo, QStringLiteral("Grade_Pagador"), Qry_Pagador,
                                   {{.fieldName = "CODIGO_CNPJ_CPF_EXCECAO", .title = "CNPJ"},
                                    {.fieldName = "NOME", .title = "Nome"},
                                    {.fieldName = "APLICA_FATURA", .title = "Fatura"},
                                    {.fieldName = "APLICA_ND", .title = "ND"},
                                    {.fieldName = "CRITERIO_INVERSO", .title = "Crit.Inv."}});
    auto* layout = new QGridLayout(grupo);
    layout->addWidget(new QLabel(QStringLiteral("Pagador Exceção"), grupo), 0, 0);
    layout->addWidget(Edt_CnpjPagador, 1, 0);
    layout->addWidget(SB_PesqPagador, 1, 1);
    layout->addWidget(Edt_NomePagador, 1, 2, 1, 3);
    layout->addWidget(ck_Fatura, 2, 0);
    layout->addWidget(ck_ND, 2, 1);
    layout->addWidget(ck_CriterioInverso, 2, 2);
    layout->addWidget(Bit_IncluiPagador, 2, 3);
    layout->addWidget(Bit_ExcluiPagador, 2, 4);
    layout->addWidget(Grade_Pagador, 3, 0, 1, 5);
    AoClicar(SB_PesqPagador, &m_tela, [this] { pesquisaPagador(); });
    // An inclusion takes the payer and the three boxes from the edits, as they stand at the click.
    AoClicar(Bit_IncluiPagador, &m_tela, [this] {
        gravaPagador(QStringLiteral("I"), Edt_CnpjPagador->text().trimmed(), ck_Fatura->isChecked(),
                     ck_ND->isChecked(), ck_CriterioInverso->isChecked());
    });
    AoClicar(Bit_ExcluiPagador, &m_tela, [this] {
        // An exclusion takes the payer from the selected row and ignores the edits; the three
        // flags are sent as false whatever the row holds. With the list closed or empty there is
        // no row to name, so nothing is sent.
        if (Qry_Pagador->isActive() && !Qry_Pagador->isEmpty())
            gravaPagador(QStringLiteral("E"), CampoAtual(*Qry_Pagador, QStringLiteral("CODIGO_CNPJ_CPF_EXCECAO")),
                         false, false, false);
    });
    return grupo;
}

QWidget* TFaturamentoCliente::montaBancos()
{
    auto* grupo = new QGroupBox(QStringLiteral(" Permitir Emitir Faturas dos Seguintes Bancos"), this);
    grupo->setObjectName(QStringLiteral("GB_Bancos"));
    Edt_SiglaBanco = edit(grupo, QStringLiteral("Edt_SiglaBanco"), 2);
    MaiusculasAoDigitar(Edt_SiglaBanco);
    SB_PesqBanco = CriaBotaoPesquisa(grupo, QStringLiteral("SB_PesqBanco"), QStringLiteral("Pesquisa de Banco"));
    Edt_DescBanco = edit(grupo, QStringLiteral("Edt_DescBanco"), 50, true);
    Bit_IncluiBanco = BotaoLista(grupo, QStringLiteral("Bit_IncluiBanco"), QStringLiteral("Incluir"));
    Bit_ExcluiBanco = BotaoLista(grupo, QStringLiteral("Bit_ExcluiBanco"), QStringLiteral("Excluir"));
    Qry_Banco = lista(QStringLiteral("Qry_Banco"),
                      QStringLiteral("select f.*, b.sigla, b.banco, b.descricao, b.contacorrente "
                                     "from dbo.cliente_banco_fatura f join dbo.banco b on b.sigla = f.sig_banco "
                                     "where dbo.radical_cnpj(f.codigo_cnpj_cpf) = dbo.radical_cnpj(:cnpj) "
                                     "order by b.sigla"));
    Grade_Banco = CriaGradeLista(grupo, QStringLiteral("Grade_Banco"), Qry_Banco,
                                 {{.fieldName = "SIGLA", .title = "Cód."},
                                  {.fieldName = "DESCRICAO", .title = "Banco"},
                                  {.fieldName = "DT_HORA", .title = "Incluído em"},
                                  {.fieldName = "USUARIO", .title = "Resp.Inf."}});
    auto* layout = new QGridLayout(grupo);
    layout->addWidget(Edt_SiglaBanco, 0, 0);
    layout->addWidget(SB_PesqBanco, 0, 1);
    layout->addWidget(Edt_DescBanco, 0, 2);
    layout->addWidget(Bit_IncluiBanco, 0, 3);
    layout->addWidget(Bit_ExcluiBanco, 0, 4);
    layout->addWidget(Grade_Banco, 1, 0, 1, 5);
    AoClicar(SB_PesqBanco, &m_tela, [this] { pesquisaBanco(); });
    AoClicar(Bit_IncluiBanco, &m_tela, [this] { gravaBanco(QStringLiteral("I")); });
    // Both bank buttons use the code in the edit, not the row of the grid. Excluir works on a
    // picked row because copiaBanco has put that row's code in the edit first.
    AoClicar(Bit_ExcluiBanco, &m_tela, [this] { gravaBanco(QStringLiteral("E")); });
    // A row picked in the list (not the one an opening lands on) fills the edits.
    auto copiaBanco = [this] {
        if (m_abrindoBancos)
            return;
        Edt_SiglaBanco->setText(CampoAtual(*Qry_Banco, QStringLiteral("SIGLA")));
        Edt_DescBanco->setText(CampoAtual(*Qry_Banco, QStringLiteral("DESCRICAO")));
    };
    connect(Qry_Banco, &korv::db::Dataset::scrolled, this, copiaBanco);
    // A click on the row that is already current does not move the cursor, so the scroll signal
    // alone would miss it. This matters right after an opening, when the first row is current but
    // the edits have not been filled.
    connect(Grade_Banco, &QAbstractItemView::clicked, this, copiaBanco);
    return grupo;
}

// Every consistency check, loaded once.
QWidget* TFaturamentoCliente::montaConsistencias()
{
    GB_Consistencias = new QGroupBox(QStringLiteral("Tipos de Consistências"), this);
    GB_Consistencias->setObjectName(QStringLiteral("GB_Consistencias"));
    lst_Consistencias = new QListWidget(GB_Consistencias);
    lst_Consistencias->setObjectName(QStringLiteral("lst_Consistencias"));
    for (auto tipos = ExecutaSql(QStringLiteral("select itd_id, itd_descricao from dbo.tipo_itens "
                                                "where dom_id = 3 order by itd_descricao"));
         !tipos->eof(); tipos->next()) {
        // Keeps the ids in step with the list: position i here is the check at row i of
        // lst_Consistencias. mostraConsistencias and Companheiros depend on this, so the list must
        // not be sorted or changed without these ids.
        m_tiposConsistencia << tipos->fieldByName(QStringLiteral("ITD_ID")).asInteger();
        auto* item = new QListWidgetItem(tipos->fieldByName(QStringLiteral("ITD_DESCRICAO")).asString(),
                                         lst_Consistencias);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so an explicit unchecked state
        // is needed too.
        item->setCheckState(Qt::Unchecked);
    }
    ck_SelecionarTodos = MarcaLista(GB_Consistencias, QStringLiteral("ck_SelecionarTodos"),
                               QStringLiteral("Selecionar todos"));
    auto* layout = new QVBoxLayout(GB_Consistencias);
    layout->addWidget(lst_Consistencias);
    layout->addWidget(ck_SelecionarTodos);
    // Listens to clicked and not to toggled, so that only the user's own click changes the list.
    // mostraConsistencias unticks this box from code, and with toggled that could wipe the checks
    // it has just shown.
    connect(ck_SelecionarTodos, &QCheckBox::clicked, this, [this](bool marcado) {
        for (int i = 0; i < lst_Consistencias->count(); ++i)
            lst_Consistencias->item(i)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    });
    return GB_Consistencias;
}

// ---- State ----------------------------------------------------------------------------------

QString TFaturamentoCliente::cobranca() const
{
    // Trimmed because the result is compared with m_cobrancaMostrada and tested for empty; padding
    // in the column would upset both.
    return CampoAtual(*m_tela.Qry, QStringLiteral("COD_CNPJ_CPF_COB")).trimmed();
}

QString TFaturamentoCliente::chave() const
{
    return CampoAtual(*m_tela.Qry, QStringLiteral("CODIGO_CNPJ_CPF")).trimmed();
}

bool TFaturamentoCliente::editando() const
{
    return EmEdicao(*m_tela.Qry);
}

bool TFaturamentoCliente::PodeEntrar()
{
    // A client being included may enter without a billing party, since the record is still being
    // filled in. Otherwise the tab is refused with a message, because most of its content is
    // looked up by that party.
    if (!cobranca().isEmpty() || m_tela.Acao() == QLatin1String("I"))
        return true;
    MensagemSistema(&m_tela, QStringLiteral("Informe o CNPJ de Cobrança!"), MB_ICONERROR);
    return false;
}

void TFaturamentoCliente::Mostra()
{
    // Set first: the term, the checks and the clerk and bank lists are looked up by this member,
    // not by the record. The establishment and the payers read the client's record directly.
    m_cobrancaMostrada = cobranca();
    mostraPrazo();
    mostraConsistencias();
    mostraEstabelecimento();
    abreFaturistas();
    abrePagadores();
    abreBancos();
    carregaUsuarios();
}

void TFaturamentoCliente::CobrancaMudou()
{
    // Leaves at once when the party is the same, because a reload replaces a term or checks
    // changed on screen but not yet saved.
    if (cobranca() == m_cobrancaMostrada)
        return;
    m_cobrancaMostrada = cobranca();
    // Establishment, payers and the offered users are left alone: they depend on the client's
    // record or on the group typed, not on the billing party.
    mostraPrazo();
    mostraConsistencias();
    abreFaturistas();
    abreBancos();
}

void TFaturamentoCliente::Habilita(bool habilitado)
{
    // Both conditions are needed: the caller's wish and a record that really is in edit. A call
    // with true while browsing therefore keeps the controls off.
    const bool emEdicao = habilitado && editando();
    for (QWidget* controle : std::initializer_list<QWidget*>{
             cbPeriodicidade, Edt_PrazoDias, Edt_PrazoFat, Edt_GrupoFaturista, SB_PesqGrupoFaturista,
             Bit_IncluiFaturista, Bit_ExcluiFaturista, Edt_CnpjPagador, SB_PesqPagador, ck_Fatura, ck_ND,
             ck_CriterioInverso, Bit_IncluiPagador, Bit_ExcluiPagador, Edt_SiglaBanco, SB_PesqBanco,
             Bit_IncluiBanco, Bit_ExcluiBanco, GB_Consistencias, SB_PesqEstabelecimento})
        controle->setEnabled(emEdicao);
    // The clerk box also needs something to choose from, the same rule carregaUsuarios applies
    // when the group changes.
    cbFaturista->setEnabled(emEdicao && cbFaturista->count() > 0);
    // The lists are read while browsing too.
    for (QWidget* grade : {static_cast<QWidget*>(Grade_Faturista), static_cast<QWidget*>(Grade_Pagador),
                           static_cast<QWidget*>(Grade_Banco)})
        grade->setEnabled(true);
    // Comes last and only in edit, because it can enable the box on its own and would otherwise
    // open it while browsing.
    if (emEdicao)
        regraRedespacho();
}

// "Bloqueia Redespacho": free with the right of the same name; otherwise only for a client
// without services of its own.
void TFaturamentoCliente::regraRedespacho()
{
    QWidget* caixa = m_tela.Controle(QStringLiteral("BLOQUEIA_REDESPACHO"));
    const QString cliente = chave();
    // A new client has no number to ask about yet, so the box keeps the state it already has.
    if (cliente.isEmpty())
        return;
    const bool direito =
        korv::db::valueToString(ConsultaValor(QStringLiteral("select dbo.getacessonivelmenu(:g, :u, 'operacional', "
                                                             "'cadastro', 'cliente', 'bloqueia redespacho')"),
                                              {GrupoEmpresaLogado, UsuarioLogadoCurto})) == QLatin1String("S");
    // The second query runs only without the right. With the right the box is free; without it, a
    // client for which isservico_cliente is true gets it disabled and another gets it enabled.
    caixa->setEnabled(direito ||
                      !ConsultaValor(QStringLiteral("select dbo.isservico_cliente(:c) as is_servico"), {cliente})
                           .toBool());
}

// The term of the billing party shown (blank when it has none yet, or none is named).
void TFaturamentoCliente::mostraPrazo()
{
    // Blanked before the early returns, so that a party without a term does not inherit the one
    // shown before.
    cbPeriodicidade->setCurrentIndex(0);
    Edt_PrazoDias->clear();
    Edt_PrazoFat->clear();
    if (m_cobrancaMostrada.isEmpty())
        return;
    auto prazo = ExecutaSql(QStringLiteral("select itm_id_prazo_pag, prazo_dias, prazo_fat "
                                           "from dbo.cliente_prazo_fatura where codigo_cnpj_cpf = :c"),
                            {m_cobrancaMostrada});
    if (prazo->eof())
        return;
    const korv::db::Field& periodicidade = prazo->fieldByName(QStringLiteral("ITM_ID_PRAZO_PAG"));
    // findData gives -1 for an id that is not among the choices, and std::max turns that into 0,
    // the blank entry. Passing -1 on would leave the box with no current entry.
    if (!periodicidade.isNull())
        cbPeriodicidade->setCurrentIndex(std::max(0, cbPeriodicidade->findData(periodicidade.asInteger())));
    Edt_PrazoDias->setText(prazo->fieldByName(QStringLiteral("PRAZO_DIAS")).asString());
    Edt_PrazoFat->setText(prazo->fieldByName(QStringLiteral("PRAZO_FAT")).asString());
}

void TFaturamentoCliente::mostraConsistencias()
{
    // The set is rebuilt from the database and then serves as the base line against which
    // Companheiros works out the changes. Without a billing party it stays empty and every check
    // is shown unticked.
    m_consistenciasGuardadas.clear();
    if (!m_cobrancaMostrada.isEmpty())
        for (auto ids = ExecutaSql(QStringLiteral("select itd_id from dbo.cliente_consiste_faturamento "
                                                  "where codigo_cnpj_cpf = :cnpj"),
                                   {m_cobrancaMostrada});
             !ids->eof(); ids->next())
            m_consistenciasGuardadas << ids->fieldByName(QStringLiteral("ITD_ID")).asInteger();
    // The row number leads to the id through m_tiposConsistencia, and the id decides whether the
    // check was saved for this party.
    for (int i = 0; i < lst_Consistencias->count(); ++i)
        lst_Consistencias->item(i)->setCheckState(
            m_consistenciasGuardadas.contains(m_tiposConsistencia.value(i)) ? Qt::Checked : Qt::Unchecked);
    ck_SelecionarTodos->setChecked(false);
}

void TFaturamentoCliente::mostraEstabelecimento()
{
    // Works from the code in the client's record and needs no query when it is empty, so an old
    // description is cleared.
    const QString tipo = CampoAtual(*m_tela.Qry, QStringLiteral("CFOP_ESTABELECIMENTO"));
    Edt_DescEstabelecimento->setText(
        tipo.isEmpty() ? QString()
                       : korv::db::valueToString(ConsultaValor(
                             QStringLiteral("select descricao from dbo.cfop_estabelecimento where codigo = :id"),
                             {tipo.toInt()})));
}

void TFaturamentoCliente::abreFaturistas()
{
    // Closed before the test, so that with no billing party the grid is left empty instead of
    // showing the previous party's clerks.
    Qry_Faturista->close();
    if (m_cobrancaMostrada.isEmpty())
        return;
    Qry_Faturista->setParamValues({m_cobrancaMostrada});
    Qry_Faturista->open();
}

void TFaturamentoCliente::abrePagadores()
{
    Qry_Pagador->close();
    // A client being included may already have a number typed but is not saved yet, so its payer
    // list stays closed.
    if (chave().isEmpty() || m_tela.Acao() == QLatin1String("I"))
        return;
    Qry_Pagador->setParamValues({chave()});
    Qry_Pagador->open();
}

void TFaturamentoCliente::abreBancos()
{
    Qry_Banco->close();
    if (m_cobrancaMostrada.isEmpty())
        return;
    Qry_Banco->setParamValues({m_cobrancaMostrada});
    // Held while the list opens: landing on the first row counts as a scroll, and copiaBanco would
    // then put that bank over what the user has in the edits.
    m_abrindoBancos = true;
    Qry_Banco->open();
    m_abrindoBancos = false;
}

// The users of the typed company group, offered as billing clerks.
void TFaturamentoCliente::carregaUsuarios()
{
    // Cleared first, so a blank or non-numeric group leaves no users on offer and the box disabled
    // below.
    cbFaturista->clear();
    bool numero = false;
    const int grupo = Edt_GrupoFaturista->text().trimmed().toInt(&numero);
    if (numero)
        for (auto usuarios = ExecutaSql(QStringLiteral("select usuario from dbo.modulousua "
                                                       "where cod_grupoempresa = :g order by usuario"),
                                        {grupo});
             !usuarios->eof(); usuarios->next())
            cbFaturista->addItem(usuarios->fieldByName(QStringLiteral("USUARIO")).asString());
    // Set here as well as in Habilita, because the number of users changes when another group is
    // typed during the same edit.
    cbFaturista->setEnabled(editando() && cbFaturista->count() > 0);
}

// ---- Save -----------------------------------------------------------------------------------

void TFaturamentoCliente::PreparaGravacao()
{
    // Moves the three unbound term controls into the client's record, so it has to run while the
    // record is in edit and before it is posted. The same controls also feed Companheiros.
    korv::db::Dataset& qry = *m_tela.Qry;
    const QVariant periodicidade = cbPeriodicidade->currentData();
    // The blank entry has an invalid value, which is stored as null; converting it directly would
    // write 0 as if that were a period.
    if (periodicidade.isValid())
        qry.fieldByName(QStringLiteral("ITM_ID_PRAZO_PAG")).setAsInteger(periodicidade.toInt());
    else
        qry.fieldByName(QStringLiteral("ITM_ID_PRAZO_PAG")).clear();
    GravaRetorno(qry, QStringLiteral("PRAZO_DIAS"), Edt_PrazoDias->text().trimmed());
    GravaRetorno(qry, QStringLiteral("PRAZO_FAT"), Edt_PrazoFat->text().trimmed());
}

QJsonObject TFaturamentoCliente::Companheiros() const
{
    QJsonObject prazo;
    const QVariant periodicidade = cbPeriodicidade->currentData();
    // An empty QJsonValue is a JSON null, so a cleared item is sent explicitly instead of being
    // left out. With no period, days "15" and term "30", the object holds a null, the text "15"
    // and the number 30.
    prazo.insert(QStringLiteral("itm_id_prazo_pag"),
                 periodicidade.isValid() ? QJsonValue(periodicidade.toInt()) : QJsonValue());
    const QString dias = Edt_PrazoDias->text().trimmed();
    // The days stay text, since the edit accepts more than a number, while the term below is sent
    // as a number.
    prazo.insert(QStringLiteral("prazo_dias"), dias.isEmpty() ? QJsonValue() : QJsonValue(dias));
    const QString prazoFat = Edt_PrazoFat->text().trimmed();
    prazo.insert(QStringLiteral("prazo_fat"), prazoFat.isEmpty() ? QJsonValue() : QJsonValue(prazoFat.toInt()));
    // Only what changed since the billing party's checks were read is sent.
    QJsonArray inclui;
    QJsonArray exclui;
    for (int i = 0; i < lst_Consistencias->count(); ++i) {
        const int id = m_tiposConsistencia.value(i);
        const bool marcado = lst_Consistencias->item(i)->checkState() == Qt::Checked;
        // Compares the list with the set read by mostraConsistencias. If 4 and 9 were stored and 9
        // and 12 are ticked now, 12 goes to consiste_inclui, 4 to consiste_exclui and 9 is not
        // sent.
        if (marcado && !m_consistenciasGuardadas.contains(id))
            inclui.append(id);
        else if (!marcado && m_consistenciasGuardadas.contains(id))
            exclui.append(id);
    }
    return {{QStringLiteral("prazo"), prazo},
            {QStringLiteral("consiste_inclui"), inclui},
            {QStringLiteral("consiste_exclui"), exclui}};
}

// ---- Lists ----------------------------------------------------------------------------------

bool TFaturamentoCliente::executa(const QString& sql, const QVariantList& valores, int icone)
{
    // Runs a procedure through a select whose result is discarded. A database refusal becomes a
    // message with the caller's icon and a false result. The callers in this class go on either
    // way and read their list again, so the grid shows what is really stored.
    try {
        ConsultaValor(sql, valores);
        return true;
    } catch (const korv::db::DbError& erro) {
        MensagemSistema(&m_tela, erro.userMessage(), icone);
        return false;
    }
}

void TFaturamentoCliente::pesquisaGrupoFaturista()
{
    // CondicaoPesquisa is shared by the searches, so it is emptied to keep a condition set
    // elsewhere from narrowing this one.
    CondicaoPesquisa.clear();
    const QString grupo = AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa"));
    // A cancelled search keeps the group already typed, and the users are loaded for whatever the
    // edit then holds.
    if (!grupo.isEmpty())
        Edt_GrupoFaturista->setText(grupo);
    carregaUsuarios();
}

void TFaturamentoCliente::incluiFaturista()
{
    const QString grupo = Edt_GrupoFaturista->text().trimmed();
    bool numero = false;
    // Only the success flag matters here. It separates a blank group from one such as 12a, and
    // each has its own message; the blank is tested first because it fails the conversion too.
    grupo.toInt(&numero);
    if (grupo.isEmpty()) {
        MensagemSistema(&m_tela, QStringLiteral("Grupo do Faturista deve ser informado."), MB_ICONINFORMATION);
        return;
    }
    if (!numero) {
        MensagemSistema(&m_tela, QStringLiteral("Grupo do Faturista é inválido!"));
        return;
    }
    const QString usuario = cbFaturista->currentText().trimmed();
    if (usuario.isEmpty()) {
        MensagemSistema(&m_tela, QStringLiteral("Informe o nome do Faturista!"));
        return;
    }
    // The list is closed for the duration of the change and opened again by abreFaturistas, after
    // a refusal as well.
    Qry_Faturista->close();
    executa(QStringLiteral("select dbo.stored_iae_cliente_faturista('I', :c, :g, :u)"),
            {cobranca(), grupo.toInt(), usuario}, MB_ICONERROR);
    abreFaturistas();
}

void TFaturamentoCliente::excluiFaturista()
{
    if (!Qry_Faturista->isActive() || Qry_Faturista->isEmpty())
        return;
    const QString usuario = CampoAtual(*Qry_Faturista, QStringLiteral("USUARIO")).trimmed();
    if (usuario.isEmpty()) {
        MensagemSistema(&m_tela, QStringLiteral("Informe o nome do Faturista!"));
        return;
    }
    // User and group come from the selected row, not from the edits above the list, and are copied
    // before the close, after which the row can no longer be read.
    const int grupo = Qry_Faturista->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    Qry_Faturista->close();
    executa(QStringLiteral("select dbo.stored_iae_cliente_faturista('E', :c, :g, :u)"), {cobranca(), grupo, usuario},
            MB_ICONERROR);
    abreFaturistas();
}

void TFaturamentoCliente::pesquisaPagador()
{
    const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente"));
    // Unlike the clerk's group, a cancelled search empties both edits. The name is taken from
    // RetornoPesquisa2 only when something was chosen, as it could otherwise come from an earlier
    // search.
    Edt_CnpjPagador->setText(cnpj);
    Edt_NomePagador->setText(cnpj.isEmpty() ? QString() : RetornoPesquisa2);
}

// Includes ("I") or excludes ("E") one payer exception and reads the list again whatever the
// outcome. The owner sent is the client's own number, not the billing party used for clerks and
// banks, which matches the key abrePagadores reads by.
void TFaturamentoCliente::gravaPagador(const QString& tipo, const QString& excecao, bool fatura, bool nd,
                                       bool inverso)
{
    executa(QStringLiteral("select * from dbo.stored_iae_cliente_pagador_excecao(:t, :c, :e, :f, :n, :i)"),
            {tipo, chave(), excecao, fatura, nd, inverso}, MB_ICONERROR);
    abrePagadores();
}

void TFaturamentoCliente::pesquisaBanco()
{
    const QString sigla = AbrePesquisa(QStringLiteral("TFPesqSimplesBanco"));
    // Code and description change together, and both are emptied after a cancel. This search gives
    // the description as its third value, where the payer search uses the second.
    Edt_SiglaBanco->setText(sigla);
    Edt_DescBanco->setText(sigla.isEmpty() ? QString() : RetornoPesquisa3);
}

void TFaturamentoCliente::gravaBanco(const QString& tipo)
{
    // The bank is the one in the edit for both "I" and "E". Opening the list again does not touch
    // the edits, so the code remains after an inclusion, and Excluir pressed next acts on that
    // same bank.
    executa(QStringLiteral("select dbo.stored_iae_cliente_banco_fatura(:t, :c, :s)"),
            {tipo, cobranca(), Edt_SiglaBanco->text().trimmed()}, MB_ICONWARNING);
    abreBancos();
}

void TFaturamentoCliente::pesquisaEstabelecimento()
{
    // The result is written into the client's record, which is possible only while that record is
    // in edit.
    if (!editando())
        return;
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipo de Estabelecimento");
    pesquisa.config.tabela = QStringLiteral("CFOP_ESTABELECIMENTO");
    pesquisa.config.campos = QStringLiteral("Codigo, Descricao");
    pesquisa.config.campoChave = QStringLiteral("Codigo");
    pesquisa.config.ordem = QStringLiteral("Descricao");
    // A single value is asked for, the code. The description is read afterwards by
    // mostraEstabelecimento from what the record then holds, so code and text agree.
    pesquisa.config.retornos[0] = QStringLiteral("codigo");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    GravaRetorno(*m_tela.Qry, QStringLiteral("CFOP_ESTABELECIMENTO"), AbrePesquisaConfiguravel(&m_tela, pesquisa));
    mostraEstabelecimento();
}

void TFaturamentoCliente::pesquisaGrupoCte()
{
    if (!editando())
        return;
    // Emptied for the same reason as in pesquisaGrupoFaturista, which uses the same search; here
    // the chosen group goes straight into the record instead of an edit.
    CondicaoPesquisa.clear();
    GravaRetorno(*m_tela.Qry, QStringLiteral("COD_GRUPOEMPRESA_CTE"),
                 AbrePesquisa(QStringLiteral("TFPesqSimplesGrupoEmpresa")));
}
