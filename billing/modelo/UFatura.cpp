/*
 * Holds one invoice and its dispatch notes as edit buffers and turns each change into a stored
 * procedure or function call, followed by a fresh read of what is stored. Pesquisar loads the
 * header, the items and the rules that go with them; Incluir or Alterar opens the header for
 * editing and sets Acao, which Gravar sends as the operation. IncluirNd, ConfereNd and GravarNd
 * take one dispatch note through the same steps, in that order. Gravar and GravarNd leave by an
 * Abort exception when they refuse, whereas the other editing steps answer false. The rest
 * prepares printing, writes the boleto file and builds the search SQL.
 */
#include "billing/modelo/UFatura.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"

using korv::db::Currency;
using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::StoredProc;
using korv::db::Variant;

namespace {

// Values are given by position, in the order the placeholders appear: here the number first, then
// the group. Other calls in this class take the group first, so each value list has to follow its
// own SQL; swapped integers would raise no error and simply address another invoice.
const QString kSqlFatura = QStringLiteral(
    "select * from dbo.fatura where numero_fat = :numero_fat and cod_grupoempresa = :cod_grupoempresa "
    "order by numero_fat");
const QString kSqlItens = QStringLiteral(
    "select cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status from dbo.faturaitem "
    "where num_fat = :num_fat and cod_grupoempresa_fat = :cod_grupoempresa_fat order by cod_grupoempresa, num_nd");
const QString kSqlViewItens = QStringLiteral("select * from dbo.stored_iae_faturaitem_view(:num_fat, :cod_grupoempresa_fat)");

const QString kCamposObrigatorios = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");
const QString kCancelada = QStringLiteral("A Fatura está Cancelada.\rNão será permitido Alterar. Processo está Cancelado.");
const QString kBaixada = QStringLiteral("A Fatura está Baixada.\rNão será permitido Alterar. Processo está Cancelado.");

QString formataValor(Currency valor)
{
    return valor.toText(2);
}

// A record procedure filled from the same-named fields: texts trimmed and cut to the parameter's
// size, empty texts as null.
void preencheParametros(StoredProc& stored, const Dataset& linha)
{
    // Every input parameter is overwritten here, with null when no field has its name. A value the
    // caller chooses itself, such as @TIPO, must therefore be set after this call and not before
    // it.
    for (korv::db::Param& param : stored.parameters()) {
        if (!param.isInput())
            continue;
        // Parameter names may carry a leading @ that field names lack: @NUM_FAT takes its value
        // from the field NUM_FAT.
        const QString nome = param.name.mid(param.name.startsWith(QLatin1Char('@')) ? 1 : 0);
        korv::db::Field* campo = linha.findField(nome);
        if (!campo) {
            param.value = Variant();
            continue;
        }
        if (campo->isNull()) {
            param.value = Variant();
        } else if (campo->dataType() == korv::db::FieldType::String) {
            // Trimming comes before the cut, so leading blanks do not use up the size: with size
            // 3, "  ABCD" becomes "ABC". A size of 0 means no cut.
            QString texto = campo->asString().trimmed();
            if (param.size > 0)
                texto = texto.left(param.size);
            param.value = texto.isEmpty() ? Variant() : Variant(texto);
        } else {
            param.value = campo->value();
        }
    }
}

}  // namespace

// The datasets receive this object as their parent and stay closed until Pesquisar or Incluir
// opens them. PreparaSessao already runs a statement here, so the connection must be non-null and
// usable when the object is built.
TFatura::TFatura(korv::db::Connection* conexao, SessaoFatura sessao, QObject* parent)
    : QObject(parent), m_conexao(conexao), m_sessao(std::move(sessao))
{
    Qry_Fatura = new Dataset(conexao, kSqlFatura, this);
    Qry_FaturaItem = new Dataset(conexao, kSqlItens, this);
    Qry_ViewItens = new Dataset(conexao, kSqlViewItens, this);
    PreparaSessao(*conexao);
}

void TFatura::PreparaSessao(korv::db::Connection& conexao)
{
    conexao.execute(QStringLiteral("select dbo.prepara_sessao_faturamento()"));
}

void TFatura::mensagem(const QString& texto, int icone)
{
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

// A missing hook counts as No, so no step that needs the user's consent goes ahead unasked.
bool TFatura::pergunta(const QString& texto)
{
    return Tela.pergunta ? Tela.pergunta(texto) : false;
}

void TFatura::atualiza()
{
    if (Tela.atualiza)
        Tela.atualiza();
}

// Does not return: the message is shown and Abort is thrown. Gravar and GravarNd rely on this to
// skip the rest of the save without testing a result.
void TFatura::recusa(const QString& texto, int icone)
{
    mensagem(texto, icone);
    throw korv::db::Abort();
}

void TFatura::define(const char* campo, const QVariant& valor)
{
    Qry_Fatura->fieldByName(QLatin1String(campo)).setValue(valor);
}

// Answers an empty text when no invoice is open, so a test such as status == "C" is then simply
// false and needs no check of its own.
QString TFatura::Texto(const char* campo) const
{
    if (!Qry_Fatura->isActive() || Qry_Fatura->isEmpty())
        return {};
    return Qry_Fatura->fieldByName(QLatin1String(campo)).asString().trimmed();
}

// A default key is the answer when no invoice is open. A caller that has to tell the difference
// tests Aberta first.
ChaveFatura TFatura::Chave() const
{
    if (!Aberta())
        return {};
    return {Qry_Fatura->fieldByName(QStringLiteral("NUMERO_FAT")).asInteger(),
            Qry_Fatura->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger()};
}

// Asked only while a new invoice is being inserted, because a stored invoice would find its own
// row. While either half of the key is still empty there is nothing to look up and the answer is
// false.
bool TFatura::NumeroJaExiste() const
{
    if (Qry_Fatura->state() != DatasetState::Insert)
        return false;
    const korv::db::Field& numero = Qry_Fatura->fieldByName(QStringLiteral("NUMERO_FAT"));
    const korv::db::Field& grupo = Qry_Fatura->fieldByName(QStringLiteral("COD_GRUPOEMPRESA"));
    if (numero.isNull() || grupo.isNull())
        return false;
    return m_conexao->queryValue(QStringLiteral("select exists (select 1 from dbo.fatura where numero_fat = :n and cod_grupoempresa = :g)"),
                                 {numero.value(), grupo.value()})
        .toBool();
}

bool TFatura::EmEdicao() const
{
    return Qry_Fatura->state() == DatasetState::Insert || Qry_Fatura->state() == DatasetState::Edit;
}

// Presets the key for Pesquisar. While the number is not 0 it wins even over a key passed as
// argument, and it stays in force for later searches until it is replaced.
void TFatura::setChaveFatura(int numero, int grupo)
{
    ChaveNumeroFatura = numero;
    ChaveGrupoFatura = grupo;
}

// Pads to at least three digits and does not cut longer numbers: 7 gives "007" and 1234 stays
// "1234".
QString TFatura::FormataNds(int quantidade)
{
    return QString::number(quantidade).rightJustified(3, QLatin1Char('0'));
}

// A blank history yields the former due date alone. Otherwise the date goes after " - ", so the
// latest former due date stands last.
QString TFatura::AcrescentaProrrogacao(const QString& anteriores, const QString& vencimentoAnterior)
{
    if (anteriores.trimmed().isEmpty())
        return vencimentoAnterior;
    return anteriores + QStringLiteral(" - ") + vencimentoAnterior;
}

// Qry_FaturaItem is the buffer that receives a new dispatch note, and Qry_ViewItens is the list
// that deletions take their row from. Both are reopened together so that they speak of the same
// invoice.
void TFatura::abreItens(const ChaveFatura& chave)
{
    Qry_FaturaItem->close();
    Qry_FaturaItem->setParamValues({chave.numero, chave.grupo});
    Qry_FaturaItem->open();
    Qry_ViewItens->close();
    Qry_ViewItens->setParamValues({chave.numero, chave.grupo});
    Qry_ViewItens->open();
}

// With an invoice open, a missing answer counts as 0 and shows "000"; with none open the text is
// empty.
void TFatura::atualizaNds()
{
    if (!Aberta()) {
        TextoNds.clear();
        return;
    }
    const ChaveFatura chave = Chave();
    const int quantidade = m_conexao->queryValue(QStringLiteral("select retornamaxcod from dbo.stored_iae_fatura_maxnd(:n, :g)"),
                                                 {chave.numero, chave.grupo}).toInt();
    TextoNds = FormataNds(quantidade);
}

// Sets the amount rule that Gravar holds against TOT_BRUTO. "M" makes the amount a minimum and "S"
// makes it the exact value required; another letter, such as the "N" set by Pesquisar, checks
// nothing.
void TFatura::DefineValorFixo(const QString& tipo, Currency valor)
{
    TipoValorFixo = tipo;
    ValorFixo = valor;
}

// Loads the invoice and what is shown with it, or closes and clears it all when there is no key.
// The result says whether a row was found, so a key that matches no invoice also answers false,
// with the datasets open but empty.
bool TFatura::Pesquisar(std::optional<ChaveFatura> chave)
{
    if (ChaveNumeroFatura != 0)
        chave = ChaveFatura{ChaveNumeroFatura, ChaveGrupoFatura};
    // The cost-centre value rule belongs to the invoice it was read for.
    DefineValorFixo(QStringLiteral("N"), Currency());
    Rotulos = {};
    if (!chave) {
        Qry_Fatura->close();
        Qry_FaturaItem->close();
        Qry_ViewItens->close();
        TextoNds.clear();
        LoteCC.clear();
        ExigePreFatura = false;
        atualiza();
        return false;
    }
    // Runs before the header is selected, so that whatever it changes in the invoice is already in
    // the row read next.
    m_conexao->execute(QStringLiteral("select dbo.stored_consiste_desconto_automatico_fatura(:g, :n)"),
                       {chave->grupo, chave->numero});
    Qry_Fatura->close();
    Qry_Fatura->setParamValues({chave->numero, chave->grupo});
    Qry_Fatura->open();
    // A load turns the question before each deletion on again, whatever a bulk deletion left in
    // this flag.
    ConfirmaExclusaoND = true;
    abreItens(*chave);
    atualizaNds();
    // No batch gives an empty text and not "0", which entraNoLote would read as a batch number.
    const QVariant lote = m_conexao->queryValue(QStringLiteral("select dbo.lote_da_fatura(:g, :n)"), {chave->grupo, chave->numero});
    LoteCC = lote.isNull() ? QString() : QString::number(lote.toInt());
    // A client without a row, or with an empty flag, counts as not requiring a pre-invoice. With
    // no invoice open the && spares the query.
    ExigePreFatura = Aberta() && m_conexao->queryValue(
        QStringLiteral("select coalesce((select exige_pre_fatura from dbo.cliente where codigo_cnpj_cpf = :c), false)"),
        {Texto("COD_CNPJ_CPF")}).toBool();
    atualiza();
    return Aberta();
}

// Pesquisar prefers a preset number to its argument, so the preset is put at 0 for this one call
// and restored afterwards. Without that, Gravar could save one invoice and then show another.
bool TFatura::Abre(const ChaveFatura& chave)
{
    const int numeroPreset = ChaveNumeroFatura;
    ChaveNumeroFatura = 0;
    const bool aberta = Pesquisar(chave);
    ChaveNumeroFatura = numeroPreset;
    return aberta;
}

// When several groups share the sigla the lowest code wins, and an unknown sigla gives group 0,
// with which the search still runs. The key remains preset for later searches.
bool TFatura::abreFatura(const QString& sigla, int numero)
{
    const int grupo = m_conexao->queryValue(QStringLiteral("select coalesce((select codigo from dbo.grupoempresa where sigla = :s "
                                                           "order by codigo limit 1), 0)"),
                                            {sigla.trimmed()}).toInt();
    setChaveFatura(numero, grupo);
    return Pesquisar();
}

// Only fills the buffer with the starting values of a new invoice; nothing is stored before
// Gravar, and Cancelar drops it.
void TFatura::Incluir()
{
    Acao = QStringLiteral("I");
    if (!Qry_Fatura->isActive()) {
        // Nothing equals null in SQL, so two null values open the dataset without rows but with
        // its fields known, which is enough for append.
        Qry_Fatura->setParamValues({Variant(), Variant()});
        Qry_Fatura->open();
    }
    Qry_Fatura->append();
    define("LETRA", QStringLiteral("C"));
    define("COD_GRUPOEMPRESA", m_sessao.grupo);
    for (const char* total : {"TOT_BRUTO", "DESCONTO", "VALOR_ISS", "TOT_LIQUIDO", "CREDITO_FIN", "TOT_LIQUIDO_FIN", "VALOR_INSS"})
        Qry_Fatura->fieldByName(QLatin1String(total)).setAsCurrency(Currency());
    define("STATUS_PCBI", QStringLiteral("P"));
    // A valid date with an empty QTime gives midnight, so this field holds the day alone, while
    // DATA_EMISSAO below keeps the time of day as well.
    define("DATA_ACAO_INCLUIR", QDateTime(QDate::currentDate(), QTime()));
    define("CONTRA_APRESENTACAO", QStringLiteral("N"));
    define("DATA_EMISSAO", QDateTime::currentDateTime());
    define("LIBERADA", QStringLiteral("S"));
    define("PRE_FATURA", QStringLiteral("N"));
    LoteCC.clear();
    Qry_ViewItens->close();
    TextoNds.clear();
    atualiza();
}

// Refuses an invoice with status "B" or "I". One with status "C" may still be opened for editing;
// EscolheStatus then keeps it from leaving that status.
bool TFatura::Alterar()
{
    if (!Aberta())
        return false;
    const QString status = Texto("STATUS_PCBI");
    if (status == QLatin1String("B") || status == QLatin1String("I")) {
        mensagem(kBaixada, FaturaAviso);
        atualizaNds();
        return false;
    }
    Acao = QStringLiteral("A");
    // The due date is kept as text before editing starts, because Gravar compares it with the one
    // in the row to recognise an extension. An invoice that had no due date leaves the text empty,
    // and giving it one does not count as an extension.
    const QDateTime vencimento = Qry_Fatura->fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime();
    VencimentoAnterior = vencimento.isValid() ? vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    Qry_Fatura->edit();
    define("DATA_ACAO_ALTERAR", QDateTime(QDate::currentDate(), QTime()));
    atualiza();
    return true;
}

bool TFatura::Protegida() const
{
    return !m_sessao.exibeValores || Texto("STATUS_PCBI") == QLatin1String("C");
}

// The status is written to the edit buffer only. Going back from "C" is judged by oldValue, the
// status as loaded, so a cancellation chosen during this edit can still be undone before the save
// while a stored one cannot. For "C", Gravar later demands the person who authorised it and a
// remark.
void TFatura::EscolheStatus(bool cancelado)
{
    if (!EmEdicao())
        return;
    // Cancelled is final: the invoice's NDs were freed when it was cancelled.
    if (!cancelado && Qry_Fatura->state() == DatasetState::Edit
        && Qry_Fatura->fieldByName(QStringLiteral("STATUS_PCBI")).oldValue().toString() == QLatin1String("C")) {
        mensagem(kCancelada, FaturaAviso);
        // No field changed, but the screen is told anyway, so that a control the user has already
        // moved can follow the row again.
        atualiza();
        return;
    }
    if (cancelado) {
        define("DATA_ACAO_CANCELAR", QDateTime(QDate::currentDate(), QTime()));
        define("CANCELAR_USUARIO", m_sessao.usuario.left(10));
        define("STATUS_PCBI", QStringLiteral("C"));
    } else {
        // Whatever was filled in for the cancellation is emptied, so a row back at "P" carries no
        // leftovers of it into the save.
        for (const char* campo : {"DATA_ACAO_CANCELAR", "CANCELAR_USUARIO", "CANCELAR_AUTORIZADO", "CANCELAR_REFATURADO_NUM"})
            define(campo, Variant());
        define("STATUS_PCBI", QStringLiteral("P"));
    }
    atualiza();
}

// Null amounts become zero first, so the subtraction has numbers to work on. With a gross of 1000,
// a discount of 50 and a credit of 200, TOT_LIQUIDO becomes 950 and TOT_LIQUIDO_FIN 750; VALOR_ISS
// enters neither.
void TFatura::RecalculaLiquido()
{
    if (!EmEdicao())
        return;
    for (const char* total : {"TOT_BRUTO", "DESCONTO", "VALOR_ISS", "TOT_LIQUIDO", "CREDITO_FIN", "TOT_LIQUIDO_FIN"})
        if (Qry_Fatura->fieldByName(QLatin1String(total)).isNull())
            Qry_Fatura->fieldByName(QLatin1String(total)).setAsCurrency(Currency());
    const Currency bruto = Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO")).asCurrency();
    const Currency desconto = Qry_Fatura->fieldByName(QStringLiteral("DESCONTO")).asCurrency();
    const Currency credito = Qry_Fatura->fieldByName(QStringLiteral("CREDITO_FIN")).asCurrency();
    Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO")).setAsCurrency(bruto - desconto);
    Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO_FIN")).setAsCurrency(bruto - desconto - credito);
}

// Ends a save the database refused and does not return. The wording of the refusal picks the
// department to alert: "Faturamento" or "Comercial" in any letter case, the first winning when
// both appear. With neither word, or without the hook, the message alone is shown.
void TFatura::recusaGravacao(const QString& texto)
{
    mensagem(texto, FaturaInformacao);
    const bool faturamento = texto.contains(QLatin1String("Faturamento"), Qt::CaseInsensitive);
    const bool comercial = texto.contains(QLatin1String("Comercial"), Qt::CaseInsensitive);
    if ((faturamento || comercial) && Tela.alertaErro) {
        const QDateTime vencimento = Qry_Fatura->fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime();
        Tela.alertaErro(faturamento ? QStringLiteral("FATURAMENTO") : QStringLiteral("COMERCIAL"),
                        QStringLiteral("Erro ao Faturar : ") + texto,
                        QStringLiteral("Fatura: ") + Texto("NUMERO_FAT") + QStringLiteral("<BR>Vencimento: ")
                            + vencimento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("<br>Cliente: ")
                            + Texto("COD_CNPJ_CPF") + QStringLiteral("<br>Valor: ")
                            + formataValor(Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO")).asCurrency()));
    }
    throw korv::db::Abort();
}

// Checks the buffer, sends it to the stored procedure and reads the saved invoice again, answering
// its key. gravaJunto receives that key because a new invoice gets its number from the procedure.
// Refusals leave by an exception and the buffer stays in edit, so the user can correct it and save
// again.
ChaveFatura TFatura::Gravar(const std::function<void(const ChaveFatura& chave)>& gravaJunto)
{
    if (!EmEdicao())
        throw korv::db::Abort();
    // The required fields are tested through Texto, which trims, so a field holding only blanks
    // counts as empty.
    if (Texto("LETRA").isEmpty() || Texto("SIG_BANCO").isEmpty() || Texto("COD_CNPJ_CPF").isEmpty())
        recusa(kCamposObrigatorios, FaturaAviso);
    const bool cancelada = Texto("STATUS_PCBI") == QLatin1String("C");
    if (cancelada && Texto("CANCELAR_AUTORIZADO").isEmpty())
        recusa(QStringLiteral("Preenchimento obrigatório do campo Pessoa que Autorizou."), FaturaAviso);
    if (cancelada && Texto("OCORRENCIA").isEmpty())
        recusa(QStringLiteral("Preenchimento obrigatório do campo de Observações."), FaturaAviso);
    if (Qry_Fatura->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).isNull())
        define("COD_GRUPOEMPRESA", 1);
    if (Acao == QLatin1String("A")) {
        const QDateTime vencimento = Qry_Fatura->fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime();
        const QString atual = vencimento.isValid() ? vencimento.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        if (atual != VencimentoAnterior && !VencimentoAnterior.isEmpty()) {
            define("DATA_ACAO_PRORROGAR", QDateTime(QDate::currentDate(), QTime()));
            define("DATA_PRORROGADAS", AcrescentaProrrogacao(Texto("DATA_PRORROGADAS"), VencimentoAnterior).left(150));
        }
    }
    const Currency bruto = Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO")).asCurrency();
    const QString valorFixo = ValorFixo.toText(2).remove(QLatin1Char('.'));
    // With an amount of 100,00, rule "M" refuses a gross of 99,99 and accepts 100,00 or more,
    // while rule "S" accepts 100,00 and nothing else.
    if (TipoValorFixo == QLatin1String("M") && bruto < ValorFixo)
        recusa(QStringLiteral("Valor de fatura inválido! O valor mínimo deve ser R$ ") + valorFixo + QStringLiteral("."),
               FaturaInformacao);
    if (TipoValorFixo == QLatin1String("S") && bruto != ValorFixo)
        recusa(QStringLiteral("Valor de fatura inválido! O valor deve ser R$ ") + valorFixo + QStringLiteral("."),
               FaturaInformacao);
    if (!recebidaLiberada())
        throw korv::db::Abort();
    if (Acao == QLatin1String("I") && ExigePreFatura)
        define("PRE_FATURA", QStringLiteral("S"));

    // The header and what is written with it stand or fall together: a refusal leaves the
    // invoice as it was and the screen editing it.
    korv::db::TransactionOrSavepoint unidade(*m_conexao, "gravacao_fatura");
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_FATURA"));
    preencheParametros(stored, *Qry_Fatura);
    stored.parameters().byName(QStringLiteral("@TIPO")).value = Acao;
    QString falha;
    // A refusal can arrive in two ways, as text in @RET_MSG or as a database error. Both end up in
    // falha, so one path below deals with them, and an empty text means success.
    try {
        stored.execute();
        falha = stored.parameters().byName(QStringLiteral("@RET_MSG")).asString().trimmed();
    } catch (const korv::db::DbError& erro) {
        falha = erro.userMessage();
    }
    if (!falha.isEmpty()) {
        // Undone before the message is shown, so this unit of work is not held open while the user
        // reads it; recusaGravacao then throws and the code below is not reached.
        unidade.rollback();
        recusaGravacao(falha);
    }
    const ChaveFatura chave{int(stored.parameters().byName(QStringLiteral("@RETORNANUM")).asInteger()),
                            int(stored.parameters().byName(QStringLiteral("@RETORNAGRUPO")).asInteger())};
    // Runs before the commit, so an exception thrown by the callback leaves this method with the
    // header still uncommitted.
    if (gravaJunto)
        gravaJunto(chave);
    const QString respostaLote = Acao == QLatin1String("I") ? entraNoLote(chave) : QString();
    unidade.commit();
    if (!respostaLote.isEmpty())
        mensagem(respostaLote, FaturaAviso);
    EspecificacaoCliente = stored.parameters().byName(QStringLiteral("@ESPECIFICA_CLIENTE_FATURA")).asString().trimmed();
    SiglaGravada = stored.parameters().byName(QStringLiteral("@RETORNASIGLA")).asString().trimmed();
    // The row is not posted: cancel drops the buffer, and Abre then reads the invoice as the
    // procedure stored it.
    Qry_Fatura->cancel();
    // Abre passes through Pesquisar, which resets the amount rule to "N". The rule is set aside
    // here and put back, so the next save of the same invoice is still checked against it.
    const QString tipoValor = TipoValorFixo;
    const Currency valor = ValorFixo;
    Abre(chave);
    DefineValorFixo(tipoValor, valor);
    return chave;
}

// A new invoice with a batch typed in "ID.Faturas CC" joins that batch; the save stands whatever
// the batch answers: a refused entry goes back to its savepoint, the save's transaction usable.
// Answers the batch's refusal, shown once the save is kept.
QString TFatura::entraNoLote(const ChaveFatura& chave)
{
    // An empty or non-numeric batch text means that no batch is wanted; nothing is sent and there
    // is no refusal to show.
    bool numero = false;
    const int lote = LoteCC.trimmed().toInt(&numero);
    if (!numero)
        return {};
    try {
        korv::db::Savepoint entrada(*m_conexao, "entrada_lote_fatura");
        const QString falha = m_conexao->queryValue(QStringLiteral("select ret_msg from dbo.stored_inserir_fatura_cc(:g, :n, :lote)"),
                                                    {chave.grupo, chave.numero, lote})
                                  .toString()
                                  .trimmed();
        // A refusal answered as text is an ordinary result and reaches this release too; only an
        // exception skips it.
        entrada.release();
        return falha;
    } catch (const korv::db::DbError&) {
        return {};
    }
}

// Drops both possible pending edits, the header's and that of a dispatch note being added. The
// item is tested for Insert alone because that is the state IncluirNd puts it in. No query of the
// invoice runs again except the count of its notes.
void TFatura::Cancelar()
{
    if (EmEdicao())
        Qry_Fatura->cancel();
    if (Qry_FaturaItem->state() == DatasetState::Insert)
        Qry_FaturaItem->cancel();
    Rotulos = {};
    atualizaNds();
    atualiza();
}

// Deletes nothing. With an invoice open, each path ends in a message that says why, and the last
// one points to cancelling instead.
void TFatura::Excluir()
{
    if (!Aberta())
        return;
    const ChaveFatura chave = Chave();
    const bool impressa = m_conexao->queryValue(QStringLiteral("select count(*) from dbo.fatura where numero_fat = :n "
                                                               "and cod_grupoempresa = :g and impresso = 'S'"),
                                                {chave.numero, chave.grupo}).toInt() > 0;
    // A sector code of exactly two characters gets past this refusal, but only as far as the
    // messages below.
    if (impressa && m_sessao.setor.trimmed().size() != 2) {
        mensagem(QStringLiteral("Fatura já impressa. Você não tem autorização para exclui-la"), FaturaInformacao);
        return;
    }
    const QString status = Texto("STATUS_PCBI");
    if (status == QLatin1String("C")) {
        mensagem(kCancelada, FaturaAviso);
    } else if (status == QLatin1String("B") || status == QLatin1String("I")) {
        mensagem(kBaixada, FaturaAviso);
    } else {
        mensagem(QStringLiteral("Não é possível Excluir.\rPermitido apenas Cancelar está Fatura."), FaturaAviso);
    }
    atualizaNds();
}

// Acts only when LIBERADA is "N"; another value, an empty one included, returns without a word.
// The release is written in the database and not in the buffer, so the invoice is loaded again to
// show it. The user is cut to 10 characters and the reason to 500.
void TFatura::Liberar(const QString& motivo)
{
    if (!Aberta() || Texto("LIBERADA") != QLatin1String("N"))
        return;
    const ChaveFatura chave = Chave();
    m_conexao->execute(QStringLiteral("select dbo.stored_liberar_fatura(:n, :g, :u, localtimestamp(0), :m)"),
                       {chave.numero, chave.grupo, m_sessao.usuario.left(10), motivo.left(500)});
    Pesquisar(chave);
}

// --- NDs ----------------------------------------------------------------------------------------------

bool TFatura::IncluirNd()
{
    if (!Aberta())
        return false;
    const QString letra = Texto("LETRA");
    const QString status = Texto("STATUS_PCBI");
    // A list that was not opened counts as having no dispatch notes.
    const bool semNds = Qry_ViewItens->isActive() ? Qry_ViewItens->isEmpty() : true;
    // For these letters the first dispatch note is refused while a gross total is already present:
    // an empty list with 500,00 is turned away, and the same list with zero passes. Once the list
    // has notes, the total no longer matters.
    if (QStringList{QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("I"), QStringLiteral("L")}.contains(letra)
        && semNds && Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO")).asCurrency() != Currency()) {
        mensagem(QStringLiteral("Impossível Incluir. Favor retirar o valor do Total Bruto."), FaturaAviso);
        return false;
    }
    QString recusaTexto;
    if (letra == QLatin1String("F"))
        recusaTexto = QStringLiteral("Impossível Incluir. O Campo Letra é [F].");
    else if (status == QLatin1String("C"))
        recusaTexto = kCancelada;
    else if (status == QLatin1String("B") || status == QLatin1String("I"))
        recusaTexto = kBaixada;
    if (!recusaTexto.isEmpty()) {
        mensagem(recusaTexto, FaturaAviso);
        atualizaNds();
        return false;
    }
    const ChaveFatura chave = Chave();
    Acao = QStringLiteral("I");
    Qry_FaturaItem->append();
    Qry_FaturaItem->fieldByName(QStringLiteral("NUM_FAT")).setValue(chave.numero);
    Qry_FaturaItem->fieldByName(QStringLiteral("COD_GRUPOEMPRESA_FAT")).setValue(chave.grupo);
    // GravarNd leaves the group of the last saved note in GrupoUltimaND, so a run of notes from
    // one group needs only their numbers. Before the first save the invoice's own group is
    // proposed.
    Qry_FaturaItem->fieldByName(QStringLiteral("COD_GRUPOEMPRESA"))
        .setValue(GrupoUltimaND.trimmed().isEmpty() ? Variant(chave.grupo) : Variant(GrupoUltimaND.trimmed().toInt()));
    Rotulos = {};
    atualiza();
    return true;
}

bool TFatura::ConfereNd()
{
    if (Qry_FaturaItem->state() != DatasetState::Insert)
        return false;
    korv::db::Field& nd = Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND"));
    korv::db::Field& grupo = Qry_FaturaItem->fieldByName(QStringLiteral("COD_GRUPOEMPRESA"));
    // Empties the number but leaves the item in insert, so another one can be typed at once. An
    // empty text means there is nothing more to tell: the user has already seen a message or
    // answered a question.
    auto rejeita = [&](const QString& texto, int icone) {
        if (!texto.isEmpty())
            mensagem(texto, icone);
        nd.setValue(Variant());
        Rotulos = {};
        atualiza();
        return false;
    };
    if (nd.isNull()) {
        Rotulos = {};
        return false;
    }
    // The procedure looks the note up by number and group and answers through its output
    // parameters, which the tests below read in turn; the first one that fails ends the check.
    StoredProc detalhe(m_conexao, QStringLiteral("STORED_FK_FaturaItem_Detalhe"));
    detalhe.parameters().byName(QStringLiteral("@NUM_ND")).value = nd.asInteger();
    detalhe.parameters().byName(QStringLiteral("@COD_GRUPOEMPRESA")).value = grupo.asInteger();
    detalhe.execute();
    auto saida = [&detalhe](const char* nome) { return detalhe.parameters().byName(QLatin1String(nome)); };
    if (saida("@RETORNAEXISTE").asString() != QLatin1String("SIM")) {
        mensagem(QStringLiteral("Nota de Despacho não Cadastrada."), FaturaAviso);
        const std::optional<ChaveNd> escolhida = Tela.pesquisaNd ? Tela.pesquisaNd() : std::nullopt;
        if (escolhida) {
            grupo.setValue(escolhida->grupo);
            nd.setValue(escolhida->numero);
            atualiza();
            return true;
        }
        return rejeita({}, 0);
    }
    const QString status = saida("@RETORNASTATUS").asString();
    if (status == QLatin1String("C"))
        return rejeita(QStringLiteral("Nota de Despacho esta Cancelada."), FaturaAviso);
    if (status == QLatin1String("F"))
        return rejeita(QStringLiteral("Nota de Despacho é uma Cortesia."), FaturaAviso);
    if (saida("@RETORNALIBERADO").asString() == QStringLiteral("NÃO"))
        return rejeita(QStringLiteral("Nota de Despacho já Faturada.\rNº. da Fatura: ") + saida("@RETORNANUMFATURA").asString(),
                       FaturaAviso);
    // Only a reminder: a note paid at sight is not refused here, and the check goes on.
    if (m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_fatura_nd_avista(:g, :n)"),
                              {grupo.asInteger(), nd.asInteger()}).toString() == QLatin1String("SIM"))
        mensagem(QStringLiteral("Nota de Despacho A Vista, Favor Confirmar Pagamento."), FaturaAviso);
    const QString pagador = m_conexao->queryValue(QStringLiteral("select retornacnpj from dbo.stored_fk_faturaitem_pagador(:n, :g)"),
                                                  {nd.asInteger(), grupo.asInteger()}).toString();
    // Only the first eight characters are compared. In a CNPJ written without punctuation they are
    // the root shared by a company's branches, so 12345678000100 and 12345678000200 count as the
    // same payer.
    if (pagador.left(8) != Texto("COD_CNPJ_CPF").left(8)) {
        // When the client requires a pre-invoice a different payer is refused outright. Otherwise
        // the user decides, and a No empties the number like any other refusal.
        if (ExigePreFatura)
            return rejeita(QStringLiteral("°Pagador da Nd difere do pagador da Fatura.\r°Não é possivel alocar esta ND na fatura.\r°O cliente exige Pre-Fatura."),
                           FaturaAviso);
        if (!pergunta(QStringLiteral("Pagador da Nd difere do pagador da Fatura. Confirma a inclusão desta nd na fatura?.")))
            return rejeita({}, 0);
    }
    Rotulos.origem = saida("@RETORNAORI").asString();
    Rotulos.destino = saida("@RETORNADEST").asString();
    const Currency total = saida("@RETORNATOTALND").asCurrency();
    // A missing total is treated like zero. The origin and destination set just above are cleared
    // again by rejeita.
    if (saida("@RETORNATOTALND").isNull() || total == Currency())
        return rejeita(QStringLiteral("Não é permitido incluir ND com valor zero em uma fatura"), FaturaErro);
    Rotulos.total = formataValor(total);
    atualiza();
    return true;
}

// Guards both the adding and the removing of a dispatch note while the invoice is tied to a fiscal
// note; without such a tie it agrees at once. The user is asked first and the right is tested
// after, so someone without it meets the question and then the refusal. Both refusals call
// CancelarNd, which drops an item being added; in a deletion with none pending it only clears the
// labels and refreshes.
bool TFatura::liberaAlteracaoComNotaFiscal()
{
    const ChaveFatura chave = Chave();
    const bool atrelada = m_conexao->queryValue(QStringLiteral("select exists (select 1 from dbo.view_nota_fiscal_x_fatura "
                                                               "where num_fat = :n and cod_grupoempresa_fat = :g)"),
                                                {chave.numero, chave.grupo}).toBool();
    if (!atrelada)
        return true;
    if (!pergunta(QStringLiteral("Atenção!\rFatura atrelada a Nota Fiscal.\rEsta ação irá alterar o valor da Fatura, e consequentemente, a NF será desatrelada.\rDeseja continuar?"))) {
        CancelarNd();
        return false;
    }
    if (!m_sessao.alteraNdComNF) {
        mensagem(QStringLiteral("Direitos insuficientes para editar Faturas atrelada a NF!"), FaturaErro);
        CancelarNd();
        return false;
    }
    return true;
}

// Sends the pending item to the procedure and then reads the invoice and its notes again. When the
// procedure refuses, the exception leaves before the item is cancelled, so it stays in insert with
// what was typed. When the fiscal note guard refuses, the item has already been dropped.
void TFatura::GravarNd()
{
    if (Qry_FaturaItem->state() != DatasetState::Insert)
        throw korv::db::Abort();
    if (Qry_FaturaItem->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).isNull()
        || Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).isNull())
        recusa(kCamposObrigatorios, FaturaAviso);
    if (!liberaAlteracaoComNotaFiscal())
        throw korv::db::Abort();
    StoredProc stored(m_conexao, QStringLiteral("STORED_IAE_FATURAITEM"));
    preencheParametros(stored, *Qry_FaturaItem);
    stored.parameters().byName(QStringLiteral("@TIPO")).value = QStringLiteral("I");
    stored.parameters().byName(QStringLiteral("@IMPORTACAO")).value = false;
    QString falha;
    try {
        stored.execute();
        falha = stored.parameters().byName(QStringLiteral("@RETORNAMSG")).asString().trimmed();
    } catch (const korv::db::DbError& erro) {
        falha = erro.userMessage();
    }
    if (!falha.isEmpty())
        recusaGravacao(falha);
    // Read before the cancel below, which discards the item together with its group.
    GrupoUltimaND = Qry_FaturaItem->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
    Qry_FaturaItem->cancel();
    const ChaveFatura chave{int(stored.parameters().byName(QStringLiteral("@RETORNANUMFAT")).asInteger()),
                            int(stored.parameters().byName(QStringLiteral("@RETORNAGRUPOFAT")).asInteger())};
    // The header is read again too, so that it shows whatever the procedure changed in the invoice
    // along with the item.
    Qry_Fatura->refresh();
    abreItens(chave);
    atualizaNds();
    atualiza();
}

void TFatura::CancelarNd()
{
    Rotulos = {};
    if (Qry_FaturaItem->state() == DatasetState::Insert)
        Qry_FaturaItem->cancel();
    atualiza();
}

// Removes the note the list stands on. The status is tested first, then the user is asked, then
// the fiscal note guard has its say, and the stored function runs only when all of them agree. An
// answer of false means the note was not removed here.
bool TFatura::ExcluirNd()
{
    if (!Aberta() || !Qry_ViewItens->isActive() || Qry_ViewItens->isEmpty())
        return false;
    const QString status = Texto("STATUS_PCBI");
    if (status == QLatin1String("C") || status == QLatin1String("B") || status == QLatin1String("I")) {
        mensagem(status == QLatin1String("C") ? kCancelada : kBaixada, FaturaAviso);
        atualizaNds();
        return false;
    }
    const int grupo = Qry_ViewItens->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int nd = Qry_ViewItens->fieldByName(QStringLiteral("NUM_ND")).asInteger();
    if (ConfirmaExclusaoND
        && !pergunta(QStringLiteral("- Confirma exclusão da Nota de Despacho \rNº.: ") + QString::number(grupo)
                     + QStringLiteral(" - ") + QString::number(nd)))
        return false;
    if (!liberaAlteracaoComNotaFiscal())
        return false;
    const ChaveFatura chave = Chave();
    Acao = QStringLiteral("E");
    // The function answers a refusal as text, and an empty or null answer means the note was
    // removed. The group goes before the number in both pairs of values.
    const QString falha = m_conexao->queryValue(
        QStringLiteral("select retornamsg from dbo.stored_iae_faturaitem('E', :gf, :nf, :g, :n, null, false)"),
        {chave.grupo, chave.numero, grupo, nd}).toString().trimmed();
    if (!falha.isEmpty()) {
        mensagem(falha, FaturaInformacao);
        return false;
    }
    Qry_Fatura->refresh();
    abreItens(chave);
    atualizaNds();
    atualiza();
    return true;
}

// Asks once for the whole list and then removes the notes one at a time through ExcluirNd, with
// its own question switched off. The fiscal note question is separate and may still appear for
// each note. The result counts the notes really removed, and a refusal halfway does not put the
// earlier ones back.
int TFatura::ExcluirTodasNds()
{
    if (!pergunta(QStringLiteral("Confirma exclusão de todas as ND's desta Fatura?")))
        return 0;
    int removidas = 0;
    ConfirmaExclusaoND = false;
    while (Qry_ViewItens->isActive() && !Qry_ViewItens->isEmpty()) {
        // ExcluirNd reloads the list after each removal, so the first row is a different note
        // every time round.
        Qry_ViewItens->first();
        // A refused note stays in the list as its first row; without this break the loop would try
        // it forever.
        if (!ExcluirNd())
            break;
        ++removidas;
    }
    ConfirmaExclusaoND = true;
    return removidas;
}

// Adds up the freight values and the automatic discounts again from the stored items and answers
// them as gross and discount, without touching the buffer. An item whose dispatch note is not
// found adds nothing to the gross, and an invoice without items gives zero for both.
std::pair<Currency, Currency> TFatura::VerificaTotal()
{
    const ChaveFatura chave = Chave();
    const Currency bruto = m_conexao->queryValue(
        QStringLiteral("select coalesce(sum(nd.valor_tot_frete_nd), 0)::numeric(19,4) from dbo.faturaitem i "
                       "left join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd "
                       "where i.num_fat = :n and i.cod_grupoempresa_fat = :g and coalesce(i.status, '') <> 'C'"),
        {chave.numero, chave.grupo}).value<Currency>();
    const Currency desconto = m_conexao->queryValue(
        QStringLiteral("select coalesce(sum(coalesce(vl_desconto_automatico, 0)), 0)::numeric(19,4) from dbo.faturaitem "
                       "where num_fat = :n and cod_grupoempresa_fat = :g"),
        {chave.numero, chave.grupo}).value<Currency>();
    return {bruto, desconto};
}

// --- Printing --------------------------------------------------------------------------------------------

QString TFatura::LinhaFiscal()
{
    return LinhaFiscal(m_conexao, Chave());
}

QString TFatura::LinhaFiscal(korv::db::Connection* conexao, const ChaveFatura& chave)
{
    Dataset nf(conexao, QStringLiteral("select * from dbo.nota_fiscal_da_linha_fiscal(:g, :n)"));
    nf.setParamValues({chave.grupo, chave.numero});
    nf.open();
    return FormataLinhaFiscal(nf);
}

// The text carries its own quotation marks, and without a fiscal note it is just the pair of
// marks, not an empty text. A retention is mentioned only when it is not zero: note 123 with
// neither gives "Nota Fiscal : 123", the trailing blank trimmed off. The dataset must be open, as
// the first row is read directly.
QString TFatura::FormataLinhaFiscal(const korv::db::Dataset& nf)
{
    if (nf.isEmpty() || nf.fieldByName(QStringLiteral("NUM_NF")).isNull())
        return QStringLiteral("\"\"");
    auto decimal = [](Currency valor) { return valor.toText(2).remove(QLatin1Char('.')); };
    QString linha = QStringLiteral("Nota Fiscal : ") + nf.fieldByName(QStringLiteral("NUM_NF")).asString() + QLatin1Char(' ');
    const Currency aliquota = nf.fieldByName(QStringLiteral("ALIQUOTA_ISS")).asCurrency();
    if (aliquota != Currency())
        linha += QStringLiteral("Retenção ISS ") + decimal(aliquota) + QStringLiteral(" % - ")
                 + decimal(nf.fieldByName(QStringLiteral("VALOR_ISS")).asCurrency()) + QLatin1Char(' ');
    const Currency inss = nf.fieldByName(QStringLiteral("VALOR_INSS")).asCurrency();
    // The 11% is fixed wording; only the amount comes from the fiscal note.
    if (inss != Currency())
        linha += QStringLiteral("Retenção INSS 11% - ") + decimal(inss) + QLatin1Char(' ');
    return QLatin1Char('"') + linha.trimmed() + QLatin1Char('"');
}

// An empty answer means the invoice may be printed. The permission to print without value lifts
// only the second refusal, so a cancelled invoice is refused whoever asks. The invoice must be
// open, since TOT_LIQUIDO is read straight from the row.
QString TFatura::RecusaImpressao(bool podeImprimirSemValor)
{
    if (Texto("STATUS_PCBI") == QLatin1String("C"))
        return QStringLiteral("Fatura cancelada!");
    if (Qry_Fatura->fieldByName(QStringLiteral("TOT_LIQUIDO")).asCurrency() == Currency() && !podeImprimirSemValor)
        return QStringLiteral("Não é permitido imprimir fatura com valor zero.");
    return {};
}

// The invoice is marked as printed only once its file is written. When neither folder accepts the
// file an exception leaves before the mark, and an empty path, meaning no lines to write, skips
// it.
QString TFatura::GravaArquivoBoleto(int grupo, int numero, const QString& pasta, const QString& pastaReserva,
                                    bool* usouReserva, const QDateTime& agora)
{
    const QString caminho = EscreveArquivoBoleto(grupo, numero, pasta, pastaReserva, usouReserva, agora);
    if (!caminho.isEmpty())
        MarcaImpressas(grupo, {numero});
    return caminho;
}

// Tries the first folder and then the reserve one, and answers the full path of the file. An empty
// path means the database gave no lines for the invoice, while a failure in both folders throws a
// DbError. This method does not mark the invoice, which is left to the caller.
QString TFatura::EscreveArquivoBoleto(int grupo, int numero, const QString& pasta, const QString& pastaReserva,
                                      bool* usouReserva, const QDateTime& agora)
{
    if (usouReserva)
        *usouReserva = false;
    Dataset linhas(m_conexao, QStringLiteral("select linhaboleto from dbo.arquivo_boleto_fatura(:g, :n)"));
    linhas.setParamValues({grupo, numero});
    linhas.open();
    if (linhas.isEmpty())
        return {};
    QByteArray conteudo;
    // Latin-1 gives one byte per character. The file is opened without text translation, so the CR
    // LF pairs reach the disk exactly as they are put together here.
    for (linhas.first(); !linhas.eof(); linhas.next())
        conteudo += linhas.fieldByName(QStringLiteral("LINHABOLETO")).asString().toLatin1() + "\r\n";
    // Group 1 and invoice 123 give "1-123_", then 17 digits from the year down to the millisecond,
    // then ".txt". Printing again at another moment thus makes a new file instead of overwriting
    // the former one.
    const QString nome = QString::number(grupo) + QLatin1Char('-') + QString::number(numero) + QLatin1Char('_')
                         + agora.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QStringLiteral(".txt");
    // Answers a path only when the file opened and all its bytes were accepted. A blank folder is
    // turned away first, because QDir would take it as the current directory.
    auto grava = [&conteudo, &nome](const QString& destino) -> QString {
        if (destino.trimmed().isEmpty())
            return {};
        QFile arquivo(QDir(destino).filePath(nome));
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
            return {};
        return arquivo.fileName();
    };
    QString caminho = grava(pasta);
    if (caminho.isEmpty()) {
        // Only the reserve folder is created when missing. A first folder that does not exist
        // counts as a failed attempt and leads here.
        QDir().mkpath(pastaReserva);
        caminho = grava(pastaReserva);
        if (caminho.isEmpty())
            throw korv::db::DbError(korv::db::DbError::Kind::Usage, QStringLiteral("Não foi possível gravar o arquivo do boleto em ") + pastaReserva + QLatin1Char('.'));
        // Set only after the reserve file is written, so the caller can tell the user where the
        // file went.
        if (usouReserva)
            *usouReserva = true;
    }
    return caminho;
}

// An empty list runs no statement.
void TFatura::MarcaImpressas(int grupo, const QList<int>& numeros)
{
    if (numeros.isEmpty())
        return;
    QStringList lista;
    for (int numero : numeros)
        lista << QString::number(numero);
    // The numbers travel as one text, such as "12,15,18", which the database splits into an
    // integer array. One statement with two values thus serves a list of any length.
    m_conexao->execute(QStringLiteral("update dbo.fatura set impresso = 'S' where cod_grupoempresa = :g "
                                      "and numero_fat = any(cast(string_to_array(:n, ',') as integer[]))"),
                       {grupo, lista.join(QLatin1Char(','))});
}

// --- Lookup -----------------------------------------------------------------------------------------------

std::pair<Currency, Currency> TFatura::FaixaValor(Currency valor, int percentual)
{
    // Multiplying before dividing keeps digits that a whole-number division by 100 would drop
    // first. A value of 1000,00 with 10 percent has a margin of 100,00 and gives the band 900,00
    // to 1100,00; 0 percent gives the value itself at both ends.
    const Currency margem = Currency::fromRaw(valor.raw() * percentual / 100);
    return {valor - margem, valor + margem};
}

// Builds the search SQL and its values without running it, or answers nullopt, with the reason in
// erro when given, if a filter cannot be read. What the user typed goes into valores and not into
// the SQL text. Placeholders are numbered by the size of valores at that moment, so each condition
// has to be formed before its value is added.
std::optional<ConsultaFatura> TFatura::ConsultaPesquisa(const FiltroPesquisaFatura& filtro, QString* erro)
{
    ConsultaFatura consulta;
    QStringList condicoes;
    // Adds a condition only for a filter that is filled in. With number 123 and a client code in
    // an exact search, the conditions use :v0 and :v1; with the number left empty, the client code
    // takes :v0.
    auto texto = [&](const QString& coluna, const QString& valor) {
        if (valor.trimmed().isEmpty())
            return;
        if (filtro.contem) {
            condicoes << QStringLiteral("dbo.normaliza(%1::text) like '%' || dbo.normaliza(:v%2) || '%'")
                             .arg(coluna).arg(consulta.valores.size());
        } else if (coluna == QLatin1String("numero_fat")) {
            condicoes << QStringLiteral("numero_fat = :v%1").arg(consulta.valores.size());
        } else {
            condicoes << QStringLiteral("dbo.normaliza(%1) = dbo.normaliza(:v%2)").arg(coluna).arg(consulta.valores.size());
        }
        consulta.valores << valor.trimmed();
    };
    // An exact search compares the number column directly, so the text must be a whole number. A
    // partial search casts the column to text and accepts any piece of it.
    if (!filtro.numero.trimmed().isEmpty() && !filtro.contem) {
        bool ok = false;
        filtro.numero.trimmed().toInt(&ok);
        if (!ok) {
            if (erro)
                *erro = QStringLiteral("Número de fatura inválido: ") + filtro.numero.trimmed();
            return std::nullopt;
        }
    }
    texto(QStringLiteral("numero_fat"), filtro.numero);
    texto(QStringLiteral("cod_cnpj_cpf"), filtro.cnpj);
    texto(QStringLiteral("nomeclie"), filtro.nome);
    if (!filtro.data.trimmed().isEmpty()) {
        const QDate data = QDate::fromString(filtro.data.trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (filtro.contem) {
            // The partial search looks inside the formatted date and time, so a piece such as a
            // month and year, or an hour, is enough, and the text need not be a valid date.
            condicoes << QStringLiteral("to_char(data_emissao, 'DD/MM/YYYY HH24:MI:SS') like '%' || :v%1 || '%'")
                             .arg(consulta.valores.size());
            consulta.valores << filtro.data.trimmed();
        } else {
            if (!data.isValid()) {
                if (erro)
                    *erro = QStringLiteral("Data inválida: ") + filtro.data.trimmed();
                return std::nullopt;
            }
            // The range runs from midnight of the day up to, but not including, the next midnight,
            // so an invoice issued at any time of that day is found. An equality test would find
            // only those issued at midnight.
            condicoes << QStringLiteral("data_emissao >= :v%1 and data_emissao < :v%2")
                             .arg(consulta.valores.size()).arg(consulta.valores.size() + 1);
            consulta.valores << QDateTime(data, QTime()) << QDateTime(data.addDays(1), QTime());
        }
    }
    if (!filtro.valor.trimmed().isEmpty()) {
        const std::optional<Currency> valor = Currency::fromText(filtro.valor);
        bool ok = true;
        // An empty percentage means 0, a search for the exact value. The percentage is looked at
        // only when a value was typed.
        const int percentual = filtro.percentual.trimmed().isEmpty() ? 0 : filtro.percentual.trimmed().toInt(&ok);
        if (!valor || !ok || percentual < 0) {
            // When both are wrong the value is the one reported.
            if (erro)
                *erro = !valor ? QStringLiteral("Valor inválido: ") + filtro.valor.trimmed()
                               : QStringLiteral("Percentual inválido: ") + filtro.percentual.trimmed();
            return std::nullopt;
        }
        const auto [minimo, maximo] = FaixaValor(*valor, percentual);
        condicoes << QStringLiteral("tot_liquido >= :v%1 and tot_liquido <= :v%2")
                         .arg(consulta.valores.size()).arg(consulta.valores.size() + 1);
        consulta.valores << QVariant::fromValue(minimo) << QVariant::fromValue(maximo);
    }
    // The client restriction and the value right filter here, before the row limit.
    condicoes << QStringLiteral(
                     "(not exists (select 1 from dbo.cliente_usuario_acesso a where upper(a.usuario) = upper(:v%1)) "
                     "or cod_cnpj_cpf in (select a.cod_cnpj_cpf from dbo.cliente_usuario_acesso a where upper(a.usuario) = upper(:v%2)))")
                     .arg(consulta.valores.size()).arg(consulta.valores.size() + 1);
    // Added twice because the condition above holds two placeholders. A user without rows in
    // cliente_usuario_acesso is not restricted; one with rows finds only the invoices of those
    // clients.
    consulta.valores << filtro.usuario << filtro.usuario;
    // Narrows the search to invoices this user entered whose gross total is still zero.
    if (filtro.somenteProprias) {
        condicoes << QStringLiteral("upper(usuario_inclusao) = upper(:v%1) and tot_bruto = 0").arg(consulta.valores.size());
        consulta.valores << filtro.usuario;
    }
    // The client restriction is added in every search, so there is at least one condition to
    // follow the "where" even when all the filters are empty.
    const QString selecao = QStringLiteral("select numero_fat, data_emissao, letra, sig_banco, cod_cnpj_cpf, nomeclie, tot_bruto, "
                                           "desconto, tot_liquido, usuario_inclusao, cod_grupoempresa_fat from dbo.view_pesquisafatura "
                                           "where ")
                            + condicoes.join(QStringLiteral(" and "));
    // A value band is selective: its invoices are found by client and value first and only then
    // ordered, rather than walking every invoice from the newest until 250 match.
    if (!filtro.valor.trimmed().isEmpty())
        consulta.sql = QStringLiteral("with faturas as materialized (") + selecao
                       + QStringLiteral(") select * from faturas order by numero_fat desc limit 250");
    else
        consulta.sql = selecao + QStringLiteral(" order by numero_fat desc limit 250");
    return consulta;
}
