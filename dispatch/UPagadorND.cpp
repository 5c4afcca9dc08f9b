/*
 * Applies the choice of who pays the freight to an open dispatch note. AplicaPagador asks before
 * typed data is lost, writes CIF_FOB, settles the sender's and the recipient's side, signals the
 * screen, then invalidates the calculation, runs the paying party's exit and refills the delivery
 * place. A small memory object listens to the dataset and keeps the earlier letter, so that a
 * refused choice can be written back. The question and the clearing share the same column lists,
 * and must go on doing so for the question to cover what gets emptied.
 */
#include "dispatch/UPagadorND.h"

#include <QStringList>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UCamposND.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"

using korv::db::Dataset;
using korv::db::DatasetState;

namespace {

// The position in the list is the item index of the radio, so the order matters: index 1 is "F".
// Reordering the list would change which payer a click selects.
const QStringList& letrasPagador()
{
    static const QStringList letras{QStringLiteral("C"), QStringLiteral("F"), QStringLiteral("T")};
    return letras;
}

// The columns a paying party typed without tax id loses, and those of the third party.
QStringList colunasParte(const QString& prefixo)
{
    // "REM_" gives REM_NOME, REM_SIGLAAEREA and so on. The tax id is not in the list because the
    // columns are only cleared when it is already empty.
    QStringList colunas;
    for (const char* membro : {"NOME", "SIGLAAEREA", "ENDERECO", "FONE", "BAIRRO", "CIDADE", "ESTADO", "CEP", "INSEST"})
        colunas << prefixo + QLatin1String(membro);
    return colunas;
}

const QStringList& colunasTerceiro()
{
    static const QStringList colunas{QStringLiteral("TER_NOME"), QStringLiteral("TER_COD_CNPJ_CPF"),
                                     QStringLiteral("TER_INSEST")};
    return colunas;
}

const QStringList& colunasLocalEntrega()
{
    // LOCAL_ENTREGA_COD_CNPJ_CPF is left out, so clearing the place keeps the tax id that
    // preencheLocalEntrega compares with.
    static const QStringList colunas{
        QStringLiteral("LOCAL_ENTREGA"), QStringLiteral("LOCAL_ENTREGA_ENDERECO"),
        QStringLiteral("LOCAL_ENTREGA_ENDERECO_LOG"), QStringLiteral("LOCAL_ENTREGA_ENDERECO_NR"),
        QStringLiteral("LOCAL_ENTREGA_ENDERECO_COMPL"), QStringLiteral("LOCAL_ENTREGA_FONE"),
        QStringLiteral("LOCAL_ENTREGA_BAIRRO"), QStringLiteral("LOCAL_ENTREGA_CEP")};
    return colunas;
}

// Columns the dataset does not have are skipped, and a column holding only spaces counts as empty,
// so the user is not asked about blanks.
bool algumPreenchido(const Dataset& nd, const QStringList& colunas)
{
    for (const QString& coluna : colunas) {
        const korv::db::Field* field = nd.findField(coluna);
        if (field && !field->isNull() && !field->asString().trimmed().isEmpty())
            return true;
    }
    return false;
}

void limpaColunas(Dataset& nd, const QStringList& colunas)
{
    for (const QString& coluna : colunas)
        if (korv::db::Field* field = nd.findField(coluna))
            field->clear();
}

bool vazioPagador(const Dataset& nd, const char* campo)
{
    return TextoCampoND(nd, campo).trimmed().isEmpty();
}

void defineTextoPagador(Dataset& nd, const char* campo, const QString& valor)
{
    korv::db::Field& field = nd.fieldByName(QLatin1String(campo));
    // Empty text is stored as null. Longer text is cut to the column: with size 10, "ABCDEFGHIJKL"
    // becomes "ABCDEFGHIJ"; a size of 0 sets no limit.
    if (valor.isEmpty())
        field.clear();
    else
        field.setAsString(field.size() > 0 ? valor.left(field.size()) : valor);
}

// The payer's letter the note held before the radio wrote the new one, so that a choice the
// user does not confirm can be undone: the letter before the last change of CIF_FOB since the
// payer handling last ran (or since the note was opened or moved), else the current one.
class MemoriaPagadorND : public QObject {
public:
    // Nothing is read at construction: both letters stay empty until a dataset signal or consolida
    // fills them, so this object should exist before the note is opened.
    MemoriaPagadorND(Dataset& nd, QObject* pai) : QObject(pai), m_nd(nd)
    {
        setObjectName(QStringLiteral("MemoriaPagadorND"));
        connect(&nd, &Dataset::stateChanged, this, [this] { consolida(); });
        connect(&nd, &Dataset::scrolled, this, [this] { consolida(); });
        connect(&nd, &Dataset::dataSetChanged, this, [this] { consolida(); });
        connect(&nd, &Dataset::dataChanged, this, [this](korv::db::Field* field) {
            // A null field means the change is not tied to one column, so it is handled as a
            // possible change of CIF_FOB.
            if (field && field->name().compare(QLatin1String("CIF_FOB"), Qt::CaseInsensitive) != 0)
                return;
            // Only the first change saves the old letter. With "C" held, a change to "F" and then
            // to "T" still leaves "C" as the letter to go back to, until consolida runs.
            if (!m_mudou)
                m_anterior = m_atual;
            m_mudou = true;
            m_atual = atual();
        });
    }
    QString anterior() const { return m_mudou ? m_anterior : m_atual; }
    // Makes the current letter the new starting point, so nothing is left to undo.
    void consolida()
    {
        m_anterior = m_atual = atual();
        m_mudou = false;
    }

private:
    QString atual() const { return m_nd.isActive() && !m_nd.isEmpty() ? TextoCampoND(m_nd, "CIF_FOB") : QString(); }
    Dataset& m_nd;
    QString m_anterior, m_atual;
    bool m_mudou = false;
};

}  // namespace

TPagadorND::TPagadorND(TNotaDespacho& documento) : QObject(&documento), m_documento(documento)
{
    setObjectName(QStringLiteral("PagadorND"));
    new MemoriaPagadorND(*documento.Qry_NotaDespacho, this);
}

// Created at the first call and owned by the note, which deletes it; later calls find the same
// object among the note's direct children.
TPagadorND& PagadorND(TNotaDespacho& documento)
{
    if (auto* pagador = documento.findChild<TPagadorND*>(QString(), Qt::FindDirectChildrenOnly))
        return *pagador;
    return *new TPagadorND(documento);
}

QString TPagadorND::PagadorAnterior() const
{
    return findChild<MemoriaPagadorND*>()->anterior();
}

// An index outside the list, such as -1 or 3, gives empty text, which AplicaPagador takes as "keep
// the letter of the note".
QString TPagadorND::LetraDoIndice(int indice)
{
    return indice >= 0 && indice < letrasPagador().size() ? letrasPagador().at(indice) : QString();
}

// Case and surrounding spaces do not matter: " f " gives 1. An empty or unknown letter gives -1.
int TPagadorND::IndiceDaLetra(const QString& letra)
{
    return letrasPagador().indexOf(letra.trimmed().toUpper());
}

bool TPagadorND::cadastrada(const QString& letra) const
{
    // Only "C" selects the sender; another letter is read as the recipient, so this does not serve
    // the third party.
    const char* campo = letra == QLatin1String("C") ? "REM_COD_CNPJ_CPF" : "DEST_COD_CNPJ_CPF";
    const QString cnpj = TextoCampoND(*m_documento.Qry_NotaDespacho, campo).trimmed();
    return !cnpj.isEmpty() &&
           m_documento.Conexao()
               .queryValue(QStringLiteral("select exists (select 1 from dbo.cliente where codigo_cnpj_cpf = :cnpj)"),
                           {cnpj})
               .toBool();
}

// What the choice of `novo` would empty of what was typed; asks before.
bool TPagadorND::confirmaPerdas(const QString& novo)
{
    const Dataset& nd = *m_documento.Qry_NotaDespacho;
    QStringList perdas;
    // Only a party about to pay without a tax id loses its typed data. Choosing "T" keeps both
    // parties and the third party's columns.
    if (novo == QLatin1String("C") && vazioPagador(nd, "REM_COD_CNPJ_CPF") &&
        algumPreenchido(nd, colunasParte(QStringLiteral("REM_"))))
        perdas << QStringLiteral("os dados do remetente digitado sem CNPJ/CPF");
    if (novo == QLatin1String("F") && vazioPagador(nd, "DEST_COD_CNPJ_CPF") &&
        algumPreenchido(nd, colunasParte(QStringLiteral("DEST_"))))
        perdas << QStringLiteral("os dados do destinatário digitado sem CNPJ/CPF");
    if (novo != QLatin1String("T") && algumPreenchido(nd, colunasTerceiro()))
        perdas << QStringLiteral("os dados do terceiro");
    // The condition is the same as the one for clearing the place in AplicaPagador; change both
    // together.
    if (vazioPagador(nd, "LOCAL_ENTREGA") && m_documento.Partes.PreservaDadosPartes == 0 && algumPreenchido(nd, colunasLocalEntrega()))
        perdas << QStringLiteral("o endereço do local de entrega sem nome");
    // With nothing to lose the user is not asked.
    if (perdas.isEmpty())
        return true;
    const QString pergunta = QStringLiteral("Esta escolha de pagador apaga %1. Deseja continuar?")
                                 .arg(perdas.join(QStringLiteral(", ")));
    // The second button, No, is the default, so a hasty Enter keeps the data.
    return MensagemSistema(nullptr, pergunta, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// A note without a letter gives index -1; AplicaPagador then writes nothing and returns false.
bool TPagadorND::AplicaPagadorAtual()
{
    return AplicaPagador(IndiceDaLetra(TextoCampoND(*m_documento.Qry_NotaDespacho, "CIF_FOB")));
}

bool TPagadorND::AplicaPagador(int indice)
{
    if (!m_documento.EmEdicao())
        return false;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // The service's locks, except the redispatch one: the redispatch charge may be set again.
    m_documento.Contexto().Travas.redespachoTravado = false;
    const QString novo = LetraDoIndice(indice);
    if (!novo.isEmpty()) {
        if (!confirmaPerdas(novo)) {
            // Only a choice the radio already wrote is undone.
            const QString anterior = PagadorAnterior();
            // With "C" held and "F" just written by the radio, a refusal writes "C" back. If
            // CIF_FOB does not hold the refused letter there is nothing to undo.
            if (TextoCampoND(nd, "CIF_FOB") == novo && anterior != novo)
                defineTextoPagador(nd, "CIF_FOB", anterior);
            // Runs after the letter is written back, because that write is itself seen as a change
            // of CIF_FOB.
            findChild<MemoriaPagadorND*>()->consolida();
            // Emitted on a refusal too, so that the screen can show the restored payer.
            emit pagadorAplicado();
            return false;
        }
        defineTextoPagador(nd, "CIF_FOB", novo);
    }
    // Must come after the question, which still needs the earlier letter, and before the next
    // change, which starts from this one.
    findChild<MemoriaPagadorND*>()->consolida();
    const QString pagador = TextoCampoND(nd, "CIF_FOB");
    if (pagador.isEmpty())
        return false;
    // The two side methods set only some of the flags, so marks of the former payer have to be
    // cleared first.
    Visao = {};
    aplicaLadoRemetente(pagador == QLatin1String("C"));
    aplicaLadoDestinatario(pagador == QLatin1String("F"));
    Visao.terceiroHabilitado = pagador == QLatin1String("T");
    // The screen hears of the new flags before the paying party's exit runs.
    emit pagadorAplicado();

    m_documento.MarcaNaoCalculada();
    m_documento.AplicaPreEmissaoAutomaticaND();
    ReexecutaPartePagadora();

    // A place without a name is emptied before the refill, so no old address remains next to the
    // client's data.
    if (vazioPagador(nd, "LOCAL_ENTREGA") && m_documento.Partes.PreservaDadosPartes == 0)
        limpaLocalEntrega();
    preencheLocalEntrega();
    return true;
}

void TPagadorND::aplicaLadoRemetente(bool paga)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    if (paga) {
        m_documento.Contexto().FobDirigidoND = QStringLiteral("N");
        limpaColunas(nd, colunasTerceiro());
        Visao.remetentePaga = true;
        // The paying sender's name is locked even without a tax id: a payer has to come from the
        // register, so what was typed by hand is cleared.
        Visao.nomeRemetenteTravado = true;
        if (vazioPagador(nd, "REM_COD_CNPJ_CPF"))
            limpaColunas(nd, colunasParte(QStringLiteral("REM_")));
        return;
    }
    // A sender that does not pay is locked only if its tax id is registered; otherwise its name
    // may still be typed.
    Visao.nomeRemetenteTravado = !vazioPagador(nd, "REM_COD_CNPJ_CPF") && cadastrada(QStringLiteral("C"));
    LugaresND(m_documento).EstadoAlterado(LadoND::Origem);
}

void TPagadorND::aplicaLadoDestinatario(bool paga)
{
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // The destination side is refreshed whether or not the recipient pays; the sender's method
    // does this only when the sender does not pay.
    LugaresND(m_documento).EstadoAlterado(LadoND::Destino);
    if (paga) {
        limpaColunas(nd, colunasTerceiro());
        Visao.destinatarioPaga = true;
        Visao.nomeDestinatarioTravado = true;
        if (vazioPagador(nd, "DEST_COD_CNPJ_CPF"))
            limpaColunas(nd, colunasParte(QStringLiteral("DEST_")));
        return;
    }
    Visao.nomeDestinatarioTravado = !vazioPagador(nd, "DEST_COD_CNPJ_CPF") && cadastrada(QStringLiteral("F"));
}

// Only raises flags; the tariff and the debts are looked up later by the code that reads them.
void TPagadorND::PagadorAlterado()
{
    m_documento.TarifaPagador.RecarregaTarifaPagador = QStringLiteral("S");
    m_documento.TarifaPagador.AvisaTarifaPadrao = QStringLiteral("S");
    m_documento.VerificaInadimplencia = QStringLiteral("S");
}

void TPagadorND::ReexecutaPartePagadora()
{
    EstadoPartesND& partes = m_documento.Partes;
    // The kept tax ids are dropped, but not those the party data were filled for, so the exit
    // below keeps data corrected by hand for the same client.
    partes.CnpjRemetenteND.clear();
    partes.CnpjDestinatarioND.clear();
    partes.CnpjTerceiroND.clear();
    // Only a note being inserted runs the exit again; a stored note being changed stops here.
    if (m_documento.Qry_NotaDespacho->state() != DatasetState::Insert || partes.CnpjPagadorND.trimmed().isEmpty())
        return;
    const QString pagador = TextoCampoND(*m_documento.Qry_NotaDespacho, "CIF_FOB");
    if (pagador == QLatin1String("C"))
        SaidaRemetenteND(m_documento);
    else if (pagador == QLatin1String("F"))
        SaidaDestinatarioND(m_documento);
    else if (pagador == QLatin1String("T"))
        SaidaTerceiroND(m_documento);
}

void TPagadorND::limpaLocalEntrega()
{
    limpaColunas(*m_documento.Qry_NotaDespacho, colunasLocalEntrega());
    emit localEntregaLimpo();
}

// The delivery place takes its client's address, unless it already holds that client's.
void TPagadorND::preencheLocalEntrega()
{
    const QString cnpj = CnpjLocalEntregaND.trimmed();
    if (cnpj.isEmpty())
        return;
    Dataset cliente(&m_documento.Conexao(), QStringLiteral("select * from dbo.stored_fk_cliente_local_entrega(:cnpj)"));
    cliente.setParamValues({cnpj});
    cliente.open();
    if (cliente.isEmpty() || TextoCampoND(cliente, "retorna") == QStringLiteral("NÃO") || m_documento.Partes.PreservaDadosPartes != 0)
        return;
    Dataset& nd = *m_documento.Qry_NotaDespacho;
    // An address already filled for this same tax id is kept, with its corrections. A different
    // tax id or an empty address goes on to the copy.
    if (!vazioPagador(nd, "LOCAL_ENTREGA_ENDERECO") && TextoCampoND(nd, "LOCAL_ENTREGA_COD_CNPJ_CPF").trimmed() == cnpj)
        return;
    defineTextoPagador(nd, "LOCAL_ENTREGA", TextoCampoND(cliente, "retnome"));
    defineTextoPagador(nd, "LOCAL_ENTREGA_ENDERECO_LOG", TextoCampoND(cliente, "retendlog"));
    defineTextoPagador(nd, "LOCAL_ENTREGA_ENDERECO", TextoCampoND(cliente, "retendereco"));
    defineTextoPagador(nd, "LOCAL_ENTREGA_ENDERECO_NR", TextoCampoND(cliente, "retendnr"));
    defineTextoPagador(nd, "LOCAL_ENTREGA_ENDERECO_COMPL", TextoCampoND(cliente, "retendcompl"));
    defineTextoPagador(nd, "LOCAL_ENTREGA_BAIRRO", TextoCampoND(cliente, "retbairro"));
    defineTextoPagador(nd, "LOCAL_ENTREGA_CEP", TextoCampoND(cliente, "retcep"));
    TLugaresND& lugares = LugaresND(m_documento);
    // City and state are kept in the places object and passed on by the signal; this method writes
    // them to no column of the note.
    lugares.CidadeEntrega = TextoCampoND(cliente, "retcidade");
    lugares.UFEntrega = TextoCampoND(cliente, "retestado");
    emit localEntregaPreenchido(lugares.CidadeEntrega, lugares.UFEntrega);
    // A phone already on the note stays. Otherwise the first filled one is taken: with
    // rettelefone1 blank and rettelefone2 set, the second is used.
    if (vazioPagador(nd, "LOCAL_ENTREGA_FONE"))
        for (const char* fone : {"rettelefone1", "rettelefone2", "rettelefone3"})
            if (!vazioPagador(cliente, fone)) {
                defineTextoPagador(nd, "LOCAL_ENTREGA_FONE", TextoCampoND(cliente, fone));
                break;
            }
}
