/*
 * Collects a payer, a recipient, a period and a list of invoices, and turns them into a freight
 * workbook that is opened or mailed. Leaving the invoice field, or pressing Enter in it, looks the
 * number up, fills in the payer and adds a line to lstFat if RecusaFatura allows it. Printing
 * gathers the fields with Filtro, runs the query in Linhas, downloads the template and exports the
 * rows into a copy. The same open dataset then feeds enviaPorEmail, so it must outlive the send.
 * The list's text is the only store of the chosen invoices.
 */
#include "billing/relatorios/URelFrete.h"

#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QThread>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UEmail.h"
#include "FuncaoGlobal/UExecutaSql.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "FuncaoGlobal/UPastaSistema.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "FuncaoGlobal/UWeb.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/Look.h"

namespace {
const QString kTitulo = QStringLiteral("Korvelta");
// First worksheet row that receives data; it has to agree with the layout of the downloaded
// RelFretes.xlsx.
constexpr int kLinhaDados = 6;
}  // namespace

TFRelFrete::TFRelFrete(QWidget* parent)
    : TTelaRelatorioFaturamento(parent, QStringLiteral("FRelFrete"), QStringLiteral("Relatório de Fretes"))
{
    EdtPeriodo = criaEditPeriodo(QStringLiteral("EdtPeriodo"), QStringLiteral("Período"), false);
    criaCliente(QStringLiteral("Pagador"));
    // EdtPagador, Edt_Cliente and SB_PesqClienteRem are second names for the widgets criaCliente
    // has just made, not new ones, so criaCliente must run first and a change through either name
    // shows in both.
    EdtPagador = Edt_Cnpj_Cpf;
    EdtPagador->setObjectName(QStringLiteral("EdtPagador"));
    MaiusculasAoDigitar(EdtPagador);
    Edt_Cliente = Ed_NomeCliente;
    Edt_Cliente->setObjectName(QStringLiteral("Edt_Cliente"));
    SB_PesqClienteRem = SB_PesqCliente;
    SB_PesqClienteRem->setObjectName(QStringLiteral("SB_PesqClienteRem"));
    cbTodos = new QCheckBox(QStringLiteral("Incluir &Todos CNPJ / CPF"), this);
    cbTodos->setObjectName(QStringLiteral("cbTodos"));
    // m_linha is the next free grid row, shared with the base class helpers; the order of these
    // calls is therefore the order on the screen.
    m_grade->addWidget(cbTodos, m_linha++, 0, 1, 2);

    EdtDest = new QLineEdit(this);
    EdtDest->setObjectName(QStringLiteral("EdtDest"));
    EdtDest->setMaxLength(14);
    MaiusculasAoDigitar(EdtDest);
    BitBtn1 = CriaBotaoPesquisa(this, QStringLiteral("BitBtn1"), QStringLiteral("Pesquisa de Cliente"));
    auto* linhaDest = new QHBoxLayout;
    linhaDest->addWidget(EdtDest);
    linhaDest->addWidget(BitBtn1);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Dest"), QStringLiteral("Destinatário")), m_linha++, 0);
    m_grade->addLayout(linhaDest, m_linha++, 0);

    EdtFatura = new QLineEdit(this);
    EdtFatura->setObjectName(QStringLiteral("EdtFatura"));
    SoDigitos(EdtFatura);
    SB_PesqFat = CriaBotaoPesquisa(this, QStringLiteral("SB_PesqFat"), QStringLiteral("Pesquisa de Fatura"));
    auto* linhaFat = new QHBoxLayout;
    linhaFat->addWidget(EdtFatura);
    linhaFat->addWidget(SB_PesqFat);
    m_grade->addWidget(CriaRotulo(this, QStringLiteral("Lbl_Fatura"), QStringLiteral("Fatura")), m_linha++, 0);
    m_grade->addLayout(linhaFat, m_linha++, 0);
    m_grade->addWidget(new QLabel(QStringLiteral("Faturas Selecionadas"), this), m_linha++, 0, 1, 2);
    lstFat = new QListWidget(this);
    lstFat->setObjectName(QStringLiteral("lstFat"));
    // Without this filter the Delete key pressed in the list would never reach eventFilter.
    lstFat->installEventFilter(this);
    m_grade->addWidget(lstFat, m_linha++, 0, 1, 2);
    cbMail = new QCheckBox(QStringLiteral("Enviar por Email"), this);
    cbMail->setObjectName(QStringLiteral("cbMail"));
    m_grade->addWidget(cbMail, m_linha++, 0);

    // Enter and leaving the field run the same handler, so one number can be handled twice; the
    // second pass finds it listed and stays silent.
    AoSair(EdtFatura, this, [this] { EdtFaturaExit(); });
    connect(EdtFatura, &QLineEdit::returnPressed, this, [this] { ExecutaAcao(this, [this] { EdtFaturaExit(); }); });
    AoClicar(SB_PesqFat, this, [this] { SB_PesqFatClick(); });
    // An empty answer from the search keeps the recipient already typed.
    AoClicar(BitBtn1, this, [this] {
        const QString cnpj = AbrePesquisa(QStringLiteral("TFPesqComplexaCliente")).trimmed();
        if (!cnpj.isEmpty())
            EdtDest->setText(cnpj);
    });
    criaBotoes();
}

void TFRelFrete::SB_PesqFatClick()
{
    // Only fills the fields: the invoice joins lstFat later, when EdtFaturaExit runs. The payer's
    // tax id and name are read from the search's extra results straight after it returns a number.
    const QString numero = AbrePesquisa(QStringLiteral("TFPesqComplexaFatura")).trimmed();
    if (numero.isEmpty())
        return;
    EdtFatura->setText(numero);
    EdtPagador->setText(RetornoPesquisa2.trimmed());
    Edt_Cliente->setText(RetornoPesquisa3.trimmed());
}

bool TFRelFrete::lstFatKeyDown(int tecla)
{
    if (tecla != Qt::Key_Delete || !lstFat->currentItem())
        return false;
    // takeItem removes the line from the list and hands its ownership to the caller, so it must be
    // deleted here.
    delete lstFat->takeItem(lstFat->currentRow());
    return true;
}

bool TFRelFrete::eventFilter(QObject* objeto, QEvent* evento)
{
    // Returning true consumes the key once a line was removed; every other event goes on to the
    // base class.
    if (objeto == lstFat && evento->type() == QEvent::KeyPress && lstFatKeyDown(static_cast<QKeyEvent*>(evento)->key()))
        return true;
    return TTelaRelatorioFaturamento::eventFilter(objeto, evento);
}

void TFRelFrete::mensagem(const QString& texto, bool erro)
{
    MensagemTitulo(this, texto, kTitulo, MB_OK | (erro ? MB_ICONERROR : MB_ICONINFORMATION));
}

int TFRelFrete::NumeroDaLinha(const QString& linha)
{
    // Reads back the "number - payer" text written by EdtFaturaExit: "1234 - AB-7" gives 1234.
    // Text that is not a number gives 0.
    return linha.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
}

QString TFRelFrete::PagadorDaLinha(const QString& linha)
{
    // Takes everything after the first hyphen, so a payer with hyphens of its own stays whole:
    // "1234 - AB-7" gives "AB-7".
    return linha.section(QLatin1Char('-'), 1).trimmed();
}

QString TFRelFrete::RecusaFatura(const QStringList& linhas, int numero, const QString& pagador)
{
    for (const QString& linha : linhas) {
        if (NumeroDaLinha(linha) == numero)
            return QStringLiteral("-");
        if (PagadorDaLinha(linha) != pagador)
            return QStringLiteral("A fatura %1 não pertence ao mesmo pagador da fatura %2").arg(numero).arg(NumeroDaLinha(linha));
    }
    return {};
}

void TFRelFrete::EdtFaturaExit()
{
    const QString texto = EdtFatura->text().trimmed();
    if (texto.isEmpty())
        return;
    // Leaves the number selected, so that typing the next one replaces it.
    EdtFatura->selectAll();
    bool ok = false;
    // Conversion also fails for a number too large for an int, such as 3000000000, which gets the
    // same message as text.
    const int numero = texto.toInt(&ok);
    if (!ok) {
        mensagem(QStringLiteral("Número de Fatura inválido!"));
        return;
    }
    // A number may return more than one row; the one with the lowest cod_grupoempresa_fat decides
    // the payer.
    QueryPtr fatura = ExecutaSql(QStringLiteral("select cod_cnpj_cpf, nomeclie from dbo.view_pesquisafatura where numero_fat = :n "
                                                "order by cod_grupoempresa_fat limit 1"),
                                 {numero});
    if (fatura->eof()) {
        mensagem(QStringLiteral("Fatura não Localizada!"));
        return;
    }
    const QString pagador = fatura->field(0).asString().trimmed();
    EdtPagador->setText(pagador);
    Edt_Cliente->setText(fatura->field(1).asString().trimmed());
    QStringList linhas;
    for (int i = 0; i < lstFat->count(); ++i)
        linhas << lstFat->item(i)->text();
    // An empty answer adds the line, "-" ends quietly for an invoice already listed, and any other
    // text is shown as the refusal. The line's format must stay in step with NumeroDaLinha and
    // PagadorDaLinha.
    const QString recusa = RecusaFatura(linhas, numero, pagador);
    if (recusa.isEmpty())
        lstFat->addItem(QStringLiteral("%1 - %2").arg(numero).arg(pagador));
    else if (recusa != QLatin1String("-"))
        mensagem(recusa);
}

FiltroFrete TFRelFrete::Filtro() const
{
    FiltroFrete filtro;
    // Only listed invoices count; a number still sitting in EdtFatura is not part of the filter.
    for (int i = 0; i < lstFat->count(); ++i)
        filtro.faturas << NumeroDaLinha(lstFat->item(i)->text());
    filtro.periodo = LePeriodo(EdtPeriodo->text());
    filtro.pagador = EdtPagador->text().trimmed();
    filtro.destinatario = EdtDest->text().trimmed();
    filtro.porRaiz = cbTodos->isChecked();
    return filtro;
}

std::unique_ptr<korv::db::Dataset> TFRelFrete::Linhas(const FiltroFrete& filtro)
{
    // The invoices travel as one text parameter that the query splits into an integer array: 10
    // and 11 are sent as "10,11".
    QStringList faturas;
    for (int numero : filtro.faturas)
        faturas << QString::number(numero);
    // A null that still carries the date-time type, bound to both limits when there is no period.
    const QVariant semData{QMetaType(QMetaType::QDateTime)};
    auto linhas = std::make_unique<korv::db::Dataset>(
        FDMDataBase->ADODatabase,
        QStringLiteral("select * from dbo.relatorio_fretes(cast(string_to_array(:faturas, ',') as integer[]), "
                       "cast(:inicio as timestamp), cast(:fim as timestamp), :pagador, cast(nullif(:destinatario, '') as varchar), :raiz)"));
    // Values are bound by position, so they must follow the order of the placeholders in the
    // query. The period covers its last day up to 23:59:59.
    linhas->setParamValues(
        {faturas.join(QLatin1Char(',')),
         filtro.periodo ? QVariant(filtro.periodo->first.startOfDay()) : semData,
         filtro.periodo ? QVariant(QDateTime(filtro.periodo->second, QTime(23, 59, 59))) : semData, filtro.pagador,
         filtro.destinatario, filtro.porRaiz});
    linhas->open();
    return linhas;
}

QStringList TFRelFrete::CorpoEmail(const QList<int>& faturasDasLinhas, const QDateTime& quando)
{
    QStringList corpo{QStringLiteral("Relação de Fretes"), QString(),
                      QStringLiteral("O arquivo foi enviado em ") + quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                          + QStringLiteral(", com as faturas:"),
                      QString()};
    // The rows are NDs, so an invoice with several comes up repeatedly: 10, 10, 11, 10 is listed
    // as 10, 11. The linear search keeps the order of first appearance.
    QList<int> vistas;
    for (int numero : faturasDasLinhas) {
        if (vistas.contains(numero))
            continue;
        vistas << numero;
        corpo << QString::number(numero);
    }
    corpo << QString() << QStringLiteral("Faturamento - Korvelta Cargas Aéreas Ltda");
    return corpo;
}

std::optional<QStringList> TFRelFrete::Destinatarios(const QString& texto)
{
    static const QRegularExpression endereco(QStringLiteral("^[^@\\s,;<>\"]+@[^@\\s,;<>\"]+\\.[^@\\s,;<>\"]+$"));
    // A line break refuses the whole text. This has to come before the split, because trimmed()
    // would drop one at the edge of an address and let it through.
    if (texto.contains(QLatin1Char('\n')) || texto.contains(QLatin1Char('\r')))
        return std::nullopt;
    QStringList enderecos;
    // Commas and semicolons both separate addresses, and blank parts are skipped, so a trailing
    // separator does no harm. One malformed address rejects them all, and so does a text made of
    // separators alone.
    for (const QString& parte : texto.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts)) {
        const QString limpo = parte.trimmed();
        if (limpo.isEmpty())
            continue;
        if (!endereco.match(limpo).hasMatch())
            return std::nullopt;
        enderecos << limpo;
    }
    if (enderecos.isEmpty())
        return std::nullopt;
    return enderecos;
}

void TFRelFrete::enviaPorEmail(korv::db::Dataset& linhas, const QString& planilha)
{
    QString texto;
    // Asks again while the answer is blank; cancelling leaves without sending, and the workbook
    // stays on disk.
    while (texto.trimmed().isEmpty()) {
        const std::optional<QString> resposta =
            korv::ui::DialogHost::inputText(this, QStringLiteral("Enviar por email"), QStringLiteral("Informe o(s) destinatário(s):"));
        if (!resposta)
            return;
        texto = *resposta;
    }
    const std::optional<QStringList> para = Destinatarios(texto);
    if (!para) {
        mensagem(QStringLiteral("Email inválido!"), true);
        return;
    }
    QString copia;
    // Fills copia with the copy list kept for this form, as comma-separated text that is split at
    // the send.
    BuscaListaEmail(QStringLiteral("FRelFrete"), QStringLiteral("ImprimirClick"), false, copia);
    QList<int> faturas;
    // Goes back to the first row, since the export has already used this dataset, and takes the
    // invoice numbers from the rows rather than from lstFat, which may be empty when the report
    // was run by period.
    for (linhas.first(); !linhas.eof(); linhas.next())
        faturas << linhas.fieldByName(QStringLiteral("NUMERO_FAT")).asInteger();
    QThread::msleep(1000);
    const bool enviado = EnviaEmail(QStringLiteral("Rel.Fretes"), *para, copia.split(QLatin1Char(','), Qt::SkipEmptyParts), false,
                                    CorpoEmail(faturas, QDateTime::currentDateTime()), {planilha});
    if (enviado)
        mensagem(QStringLiteral("Email enviado com sucesso!"));
    else
        mensagem(QStringLiteral("Não foi possível enviar Email!\rVerifique a sua conexão com internet."), true);
}

void TFRelFrete::ImprimirClick()
{
    const FiltroFrete filtro = Filtro();
    // A payer is required whatever else is filled in; this first test only gives a broader message
    // when the period and the invoice field are blank too.
    if (!filtro.periodo && EdtFatura->text().trimmed().isEmpty() && filtro.pagador.isEmpty()) {
        mensagem(QStringLiteral("É necessário informar ao menos um critério!"));
        return;
    }
    if (filtro.pagador.isEmpty()) {
        mensagem(QStringLiteral("É necessário o pagador!"));
        return;
    }
    // Keeps the busy cursor until the method returns, by whichever path.
    korv::ui::BusyCursor ampulheta;
    std::unique_ptr<korv::db::Dataset> linhas = Linhas(filtro);
    // End of data right after opening means no rows; testing it here avoids downloading a template
    // for nothing.
    if (linhas->eof()) {
        mensagem(QStringLiteral("Movimento não encontrado!"));
        return;
    }
    // The time down to the millisecond keeps successive runs from writing over a workbook that may
    // still be open.
    const QString planilha = CaminhoPastaSistema(QStringLiteral("RelFrete") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmsszzz"))
                                                 + QStringLiteral(".xlsx"));
    // The template gets a name derived from the workbook's, so the two files never clash in the
    // same folder.
    const QString modelo = planilha + QStringLiteral(".modelo.xlsx");
    if (!BaixaArquivo(UrlBaseWeb + PastaRelatoriosWeb + QStringLiteral("RelFretes.xlsx"), modelo)) {
        mensagem(QStringLiteral("Arquivo .xls não Localizado!"), true);
        return;
    }
    const bool escrito = ExportaConsultaExcel(*linhas, modelo, planilha, false, kLinhaDados, 2,
                                              QStringLiteral("Relatório de Fretes - ") + Edt_Cliente->text().trimmed(), 1, QString());
    // The template is only needed during the export and is removed whether or not that succeeded.
    QFile::remove(modelo);
    if (!escrito)
        return;
    // Set only after a successful export, so a failed run keeps the path of the previous workbook.
    UltimaPlanilha = planilha;
    if (cbMail->isChecked())
        enviaPorEmail(*linhas, planilha);
    else
        AbrePlanilhaNoPrograma(planilha);
}
