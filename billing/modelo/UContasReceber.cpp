/*
 * Holds one invoice of the receivables in a dataset that is edited in memory and saved through a
 * stored procedure. The usual path is Abre, Alterar, the clerk's changes, then Gravar or Cancelar.
 * Alterar keeps the due date, the extension history and the change stamp as they were, and Gravar
 * measures the edit against them. Partial payments take another path: they are stored at once, and
 * the credit they return is written into the row being edited. Refusals are reported through
 * mensagem, and the calls answer false.
 */
#include "billing/modelo/UContasReceber.h"

#include <QDateTime>

#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

// The number comes first here and the group first in the payments query; the values are given by
// position, so each call must follow its own query's order.
const QString kSqlContasReceber = QStringLiteral("select * from dbo.contas_receber_fatura(:numero_fat, :cod_grupoempresa)");
const QString kSqlPagamentosParciais = QStringLiteral(
    "select id, valor_pago, to_char(dt_bancaria, 'DD/MM/YYYY') as dt_bancaria, usuario, dt_hora "
    "from dbo.fatura_pagamento_parcial where cod_grupoempresa = :cod_grupoempresa and numero_fat = :numero_fat "
    "order by id desc");

const QString kTituloReceber = QStringLiteral("Korvelta");
const QString kAvisoReceber = QStringLiteral("Aviso");
const QString kReceberCancelada = QStringLiteral("A Fatura está Cancelada.\rNão será permitido Alterar. Processo está Cancelado.");
const QString kReceberBaixada = QStringLiteral("A Fatura está Baixada.\rNão será permitido Alterar. Processo está Cancelado.");
const QString kReceberBrutoZero =
    QStringLiteral("O Valor Bruto da Fatura é 0.00, Favor Solicitar ao Faturamento o Cancelamento.");
const QString kReceberSemDataBancaria = QStringLiteral("Informe a Data da Entrada Bancária!");
const QString kReceberCamposVermelhos = QStringLiteral("Todos os campos em vermelho devem estar preenchidos!!!");
const QString kMascaraDataBancariaVazia = QStringLiteral("  /  /    ");
const QString kFormatoDataReceber = QStringLiteral("dd/MM/yyyy");
const QString kFormatoMomentoReceber = QStringLiteral("dd/MM/yyyy HH:mm:ss");
constexpr int kTamanhoHistoricoProrrogacao = 150;

// Keeps the day and drops the time, so the comparisons made with it see a change only when the day
// differs.
QString textoDataReceber(const korv::db::Field& campo)
{
    return campo.isNull() ? QString() : campo.asDateTime().toString(kFormatoDataReceber);
}

// Blank text is sent to the procedures as null and other text trimmed; fields of other types go
// unchanged.
Variant nuloSeVazioReceber(const korv::db::Field& campo)
{
    if (campo.isNull())
        return Variant();
    if (campo.dataType() == korv::db::FieldType::String) {
        const QString texto = campo.asString().trimmed();
        return texto.isEmpty() ? Variant() : Variant(texto);
    }
    return campo.value();
}

}  // namespace

TContasReceber::TContasReceber(korv::db::Connection* conexao, QString usuario, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_usuario(std::move(usuario))
{
    Qry_Fatura = new korv::db::Dataset(conexao, kSqlContasReceber, this);
    Qry_Pagamentos = new korv::db::Dataset(conexao, kSqlPagamentosParciais, this);
}

void TContasReceber::mensagem(const QString& texto, const QString& titulo, int icone)
{
    // Kept even when no screen is attached, so a caller can still read why something was refused.
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, titulo, icone);
}

void TContasReceber::define(const char* campo, const QVariant& valor)
{
    Qry_Fatura->fieldByName(QLatin1String(campo)).setValue(valor);
}

// Trimmed so that padded columns compare equal to short codes such as "C"; empty when no invoice
// is open.
QString TContasReceber::texto(const char* campo) const
{
    return Aberta() ? Qry_Fatura->fieldByName(QLatin1String(campo)).asString().trimmed() : QString();
}

bool TContasReceber::EmEdicao() const
{
    return Qry_Fatura->state() == DatasetState::Edit || Qry_Fatura->state() == DatasetState::Insert;
}

ChaveFatura TContasReceber::Chave() const
{
    if (!Aberta())
        return {};
    return {Qry_Fatura->fieldByName(QStringLiteral("NUMERO_FAT")).asInteger(),
            Qry_Fatura->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()};
}

bool TContasReceber::Abre(const ChaveFatura& chave)
{
    // Closing first drops an unfinished edit of the previous invoice and allows new parameter
    // values.
    Fecha();
    Qry_Fatura->setParamValues({chave.numero, chave.grupo});
    Qry_Fatura->open();
    if (Qry_Fatura->isEmpty()) {
        Fecha();
        return false;
    }
    // The bank date as loaded; Gravar compares with it to tell whether the date has changed.
    m_bancariaCarregada = textoDataReceber(Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")));
    abrePagamentos(chave);
    return true;
}

void TContasReceber::abrePagamentos(const ChaveFatura& chave)
{
    Qry_Pagamentos->close();
    Qry_Pagamentos->setParamValues({chave.grupo, chave.numero});
    Qry_Pagamentos->open();
}

void TContasReceber::Fecha()
{
    // Pending changes are discarded, not saved, before the dataset is closed.
    if (EmEdicao())
        Qry_Fatura->cancel();
    Qry_Fatura->close();
    Qry_Pagamentos->close();
}

bool TContasReceber::Alterar()
{
    if (!Aberta())
        return false;
    const QString status = texto("STATUS_PCBI");
    if (status == QLatin1String("C")) {
        mensagem(kReceberCancelada, kAvisoReceber, FaturaAviso);
        return false;
    }
    // Written off ("B") and in default ("I") are refused with the same message; only the cancelled
    // status has its own.
    if (status == QLatin1String("B") || status == QLatin1String("I")) {
        mensagem(kReceberBaixada, kAvisoReceber, FaturaAviso);
        return false;
    }
    // Taken before the edit begins. Gravar needs these original values to detect an extension of
    // the due date, and to undo the one recorded by an attempt that was refused.
    Acao = QStringLiteral("A");
    VencimentoAlterar = textoDataReceber(Qry_Fatura->fieldByName(QStringLiteral("DATA_VENCIMENTO")));
    m_historicoAlterar = texto("DATA_PRORROGADAS");
    m_prorrogarAlterar = Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_PRORROGAR")).value();
    Qry_Fatura->edit();
    const korv::db::Field& alterada = Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_ALTERAR"));
    // Must be read before DATA_ACAO_ALTERAR is overwritten below: it keeps the previous change
    // moment, or the current one if there was none, for Gravar to send when the invoice has a
    // write-off date.
    CarimboAlteracao = (alterada.isNull() ? QDateTime::currentDateTime() : alterada.asDateTime()).toString(kFormatoMomentoReceber);
    // Offers the bank date last entered on another save, so a run of invoices from the same day
    // need not have it typed again; a date already stored is kept.
    if (Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")).isNull() && !DataBancariaLembrada.isEmpty())
        define("DATA_ACAO_RECEBIDO", QDateTime(QDate::fromString(DataBancariaLembrada, kFormatoDataReceber), QTime()));
    define("DATA_ACAO_ALTERAR", QDateTime::currentDateTime());
    return true;
}

// Write-off and default exclude each other: choosing "B" empties the date and user of the default
// and fills those of the write-off, and "I" does the reverse. Other statuses are ignored. Once
// stored, either one makes Alterar refuse the invoice.
void TContasReceber::EscolheBaixa(const QString& status)
{
    if (!EmEdicao())
        return;
    const bool inadimplencia = status == QLatin1String("I");
    if (!inadimplencia && status != QLatin1String("B"))
        return;
    const QDateTime agora = QDateTime::currentDateTime();
    define(inadimplencia ? "DATA_ACAO_BAIXA" : "DATA_ACAO_INADIMPLENCIA", Variant());
    define(inadimplencia ? "BAIXA_USUARIO" : "INADIMPLENCIA_USUARIO", Variant());
    define(inadimplencia ? "DATA_ACAO_INADIMPLENCIA" : "DATA_ACAO_BAIXA", agora);
    // The user name is cut to ten characters.
    define(inadimplencia ? "INADIMPLENCIA_USUARIO" : "BAIXA_USUARIO",
           m_usuario.left(10));
    define("STATUS_PCBI", status);
}

void TContasReceber::RecalculaLiquidoFin()
{
    if (!EmEdicao())
        return;
    korv::db::Field& credito = Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN"));
    // A null credit is written back as zero, so the row is left with a number. With a net of
    // 1000,00 and a credit of 150,00 the financial net becomes 850,00.
    if (credito.isNull())
        credito.setAsCurrency(Currency());
    const Currency liquido = Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO")).asCurrency();
    Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO_FIN")).setAsCurrency(liquido - credito.asCurrency());
}

// Gravar refuses the invoice until a new bank date is entered.
void TContasReceber::LimpaDataBancaria()
{
    if (EmEdicao())
        define("DATA_ACAO_RECEBIDO", Variant());
}

QString TContasReceber::HistoricoProrrogacao(const QString& historico, const QString& anterior)
{
    QString resultado = historico.isEmpty() ? anterior : historico + QStringLiteral(" - ") + anterior;
    // Drops whole entries from the oldest end. Dates of 10 characters joined by 3 give 140 for
    // eleven and 153 for twelve, so the twelfth pushes out the first and leaves 140. A single text
    // that is too long has no separator and keeps its last 150 characters.
    while (resultado.size() > kTamanhoHistoricoProrrogacao) {
        const int corte = resultado.indexOf(QStringLiteral(" - "));
        resultado = corte < 0 ? resultado.right(kTamanhoHistoricoProrrogacao) : resultado.mid(corte + 3);
    }
    return resultado;
}

// Checks the row, settles the extension fields, sends the row to the procedure and reads it again.
// On a refusal the dataset remains in edit with the clerk's values, so the save can be repeated.
bool TContasReceber::Gravar()
{
    if (!EmEdicao())
        return false;
    if (Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO")).asCurrency() == Currency()) {
        mensagem(kReceberBrutoZero, kAvisoReceber, FaturaAviso);
        return false;
    }
    const QString bancaria = textoDataReceber(Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")));
    // Remembered only when it differs from the loaded date, so merely saving an invoice that
    // already had one does not change what Alterar offers next.
    if (!bancaria.isEmpty() && bancaria != m_bancariaCarregada)
        DataBancariaLembrada = bancaria;
    // The extension is measured against the invoice as it was when the edit began, so a save
    // repeated after a refusal records it once.
    const QString vencimento = textoDataReceber(Qry_Fatura->fieldByName(QStringLiteral("DATA_VENCIMENTO")));
    // The old due date joins the history as it was when the edit began, not the history in the
    // row, which an earlier refused attempt may already have extended.
    if (Acao == QLatin1String("A") && vencimento != VencimentoAlterar) {
        define("DATA_ACAO_PRORROGAR", QDateTime::currentDateTime());
        define("DATA_PRORROGADAS", HistoricoProrrogacao(m_historicoAlterar, VencimentoAlterar));
    } else if (Acao == QLatin1String("A")) {
        // The due date is back to its original, so an extension recorded by an earlier refused
        // attempt is undone.
        define("DATA_ACAO_PRORROGAR", m_prorrogarAlterar);
        define("DATA_PRORROGADAS", m_historicoAlterar.isEmpty() ? Variant() : Variant(m_historicoAlterar));
    }
    if (bancaria.isEmpty()) {
        mensagem(kReceberSemDataBancaria, kTituloReceber, FaturaInformacao);
        return false;
    }

    const korv::db::Field& alterada = Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_ALTERAR"));
    Variant carimbo;
    // Without a write-off date the moment set by Alterar is sent. With one, the previous change
    // moment goes instead: an invoice last changed on Monday and written off on Friday sends
    // Monday's stamp.
    if (!alterada.isNull())
        carimbo = Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_BAIXA")).isNull()
                      ? alterada.value()
                      : Variant(QDateTime::fromString(CarimboAlteracao, kFormatoMomentoReceber));

    StoredProc stored(m_conexao, QStringLiteral("Stored_Atualiza_Fatura_Baixa"));
    // Each input parameter takes the field of the same name without its "@"; one that matches no
    // field is sent as null.
    for (korv::db::Param& param : stored.parameters()) {
        if (!param.isInput())
            continue;
        korv::db::Field* campo = Qry_Fatura->findField(param.name.mid(1));
        param.value = campo ? nuloSeVazioReceber(*campo) : Variant();
    }
    // Has to follow the loop, which fills this parameter straight from the row.
    stored.parameters().byName(QStringLiteral("@data_acao_alterar")).value = carimbo;

    // The save and the invoice read again travel together (one round trip); what the clerk typed
    // is put back when the database refuses, so the screen stays editing it.
    const ChaveFatura chave = Chave();
    QList<Variant> digitados;
    for (int i = 0; i < Qry_Fatura->fieldCount(); ++i)
        digitados << Qry_Fatura->field(i).value();
    Qry_Fatura->cancel();
    Qry_Fatura->close();
    Qry_Fatura->setParamValues({chave.numero, chave.grupo});
    QString recusa;
    try {
        korv::db::Dataset::openTogether({&stored, Qry_Fatura});
        // The procedure refuses through a text and the database through an exception; both end in
        // the same variable and are handled alike.
        recusa = stored.parameters().byName(QStringLiteral("@ret_msg")).asString().trimmed();
    } catch (const korv::db::DbError& erro) {
        recusa = erro.userMessage();
    }
    if (!recusa.isEmpty()) {
        // The values go back before the message appears, so the screen behind it already shows
        // what the clerk typed.
        retomaEdicao(digitados);
        mensagem(recusa, kTituloReceber, FaturaAviso);
        return false;
    }
    // The edit is over, and the row just read becomes the new reference for the bank date.
    Acao.clear();
    m_bancariaCarregada = textoDataReceber(Qry_Fatura->fieldByName(QStringLiteral("DATA_ACAO_RECEBIDO")));
    return true;
}

// Values are matched by position, which holds because the same query is opened again. Acao and the
// values kept by Alterar are left alone, so the next Gravar still compares with the original
// invoice.
void TContasReceber::retomaEdicao(const QList<Variant>& digitados)
{
    // A failed round trip may have left the query closed; if the row no longer exists there is
    // nothing to put back.
    if (!Qry_Fatura->isActive())
        Qry_Fatura->open();
    if (Qry_Fatura->isEmpty())
        return;
    Qry_Fatura->edit();
    for (int i = 0; i < Qry_Fatura->fieldCount() && i < digitados.size(); ++i) {
        korv::db::Field& campo = Qry_Fatura->field(i);
        if (campo.value() != digitados.at(i))
            campo.setValue(digitados.at(i));
    }
}

void TContasReceber::Cancelar()
{
    if (!Aberta())
        return;
    // Payments added during the edit are already stored with the credit they changed: the row is
    // read again rather than restored from the buffer.
    Acao.clear();
    // Chave() is evaluated before Abre closes the dataset, so the key is still there to read; Abre
    // then drops the edit.
    Abre(Chave());
}

// Includes ("I") or deletes ("E") a payment. The callers make sure the invoice is in edit, since
// the results are written into its row.
bool TContasReceber::executaPagamento(const QString& tipo, qint64 id, Currency valor, const QString& data)
{
    const ChaveFatura chave = Chave();
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_FATURA_PAGAMENTO_PARCIAL"));
    stored.parameters().byName(QStringLiteral("@TIPO")).value = tipo;
    // A new payment has no id yet: the 0 given by IncluirPagamento is sent as null.
    stored.parameters().byName(QStringLiteral("@ID")).value = id > 0 ? Variant(id) : Variant();
    stored.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = chave.grupo;
    stored.parameters().byName(QStringLiteral("@NUMERO_FAT")).value = chave.numero;
    stored.parameters().byName(QStringLiteral("@VALOR_PAGO")).value =
        tipo == QLatin1String("I") ? Variant::fromValue(valor) : Variant();
    stored.parameters().byName(QStringLiteral("@DT_BANCARIA")).value = data.isEmpty() ? Variant() : Variant(data);
    // The credit goes in as it stands in the edited row, unsaved changes included, and the same
    // parameter brings back the new one.
    stored.parameters().byName(QStringLiteral("@CREDITO_FINANCEIRO")).value =
        Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN")).value();
    stored.parameters().byName(QStringLiteral("@OCORRENCIA")).value =
        nuloSeVazioReceber(Qry_Fatura->fieldByName(QStringLiteral("OCORRENCIA")));
    try {
        stored.execute();
    } catch (const korv::db::DbError& erro) {
        mensagem(erro.userMessage(), kTituloReceber, FaturaAviso);
        return false;
    }
    // Reached only after the procedure has succeeded. The returned credit and occurrence must
    // enter the row, or a later Gravar would send the old values over those already stored.
    Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN"))
        .setAsCurrency(stored.parameters().byName(QStringLiteral("@CREDITO_FINANCEIRO")).asCurrency());
    define("OCORRENCIA", stored.parameters().byName(QStringLiteral("@OCORRENCIA")).value);
    RecalculaLiquidoFin();
    abrePagamentos(chave);
    return true;
}

bool TContasReceber::IncluirPagamento(const QString& valor, const QString& dataBancaria)
{
    if (!EmEdicao())
        return false;
    // An untouched date box still holds its slashes, so trimming does not empty it and the bare
    // mask has to be compared as well.
    if (valor.trimmed().isEmpty() || dataBancaria.trimmed().isEmpty() || dataBancaria == kMascaraDataBancariaVazia) {
        mensagem(kReceberCamposVermelhos, kTituloReceber, FaturaAviso);
        return false;
    }
    const std::optional<Currency> pago = Currency::fromText(valor);
    if (!pago) {
        mensagem(QStringLiteral("'%1' não é um valor válido.").arg(valor.trimmed()), kTituloReceber, FaturaAviso);
        return false;
    }
    return executaPagamento(QStringLiteral("I"), 0, *pago, dataBancaria.trimmed());
}

bool TContasReceber::ExcluirPagamento()
{
    if (!EmEdicao() || !Qry_Pagamentos->isActive() || Qry_Pagamentos->isEmpty())
        return false;
    // Without a screen to ask, the answer counts as no and nothing is deleted.
    if (!Tela.pergunta || !Tela.pergunta(QStringLiteral("Deseja excluir o pagamento selecionado??")))
        return false;
    // The payment is the current row of the list; the zero value and empty date are sent as null,
    // since a deletion goes by the id.
    return executaPagamento(QStringLiteral("E"), Qry_Pagamentos->fieldByName(QStringLiteral("ID")).asLargeInt(),
                            Currency(), QString());
}
