/*
 * Keeps the apportionment of one invoice over cost centres: a header, the invoice's NDs, and the
 * rows of the ND under the cursor. Abre reads the header with its NDs, and the scroll event of the
 * ND list reads that ND's NFs, rows and default origin and destination. Qry_Fatura and Qry_Rateio
 * are edit buffers: a save passes their fields to a stored function and then reads the data again.
 * Acao says whether that save inserts or alters, so an Incluir or Alterar call must come before
 * the matching Gravar, which throws Abort when nothing is being edited. Lembrados carries typed
 * values from one row to the next.
 */
#include "billing/modelo/URateioCentroCustoCea.h"

#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::DatasetState;
using korv::db::Variant;

namespace {

constexpr int kAvisoCea = 48;

const QString kObrigatoriosCea = QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.");
const QString kConfirmaExclusaoCea = QStringLiteral("- Confirma exclusão");

// Parameters are given by position, so the placeholders must keep the order of the lists passed to
// setParamValues: group first, then number.
const QString kSqlCabecalhoCea = QStringLiteral(
    "select cod_grupoempresa_fat, num_fatura, letra, data_emissao_fat, cod_cnpj_cpf, ccusto_padrao, rateio_nd_nf "
    "from dbo.cea_rateio_centrocusto_fatura where cod_grupoempresa_fat = :grupo and num_fatura = :numero");
const QString kSqlNdsCea = QStringLiteral(
    "select cod_grupoempresa, num_nd, origem, destino, tot_frete_nd, quant_transportada "
    "from dbo.cea_rateio_centrocusto_nd where cod_grupoempresa_fat = :grupo and num_fatura = :numero "
    "order by cod_grupoempresa, num_nd");
// The group here is the ND's own, which need not be the group of the invoice.
const QString kSqlNfsCea = QStringLiteral(
    "select numero_notafiscal, data_notafiscal, valor_notafiscal from dbo.nota_despacho_notafiscal "
    "where cod_grupoempresa = :grupo and numero_nd = :nd order by numero_notafiscal");
// A row hangs on two keys, the invoice (grupofat, numero) and the ND (grupo, nd), so four values
// are bound in that order.
const QString kSqlLinhasCea = QStringLiteral(
    "select cod_grupoempresa_fat, num_fatura, cod_grupoempresa, num_nd, sequencia, num_nf, origem, destino, "
    "cod_centrocusto, quantidade from dbo.cea_rateio_centrocusto_nf "
    "where cod_grupoempresa_fat = :grupofat and num_fatura = :numero and cod_grupoempresa = :grupo and num_nd = :nd "
    "order by sequencia");
const QString kSqlPadroesCea = QStringLiteral(
    "select origem, destino from dbo.cea_codigos_nd(:grupo, :nd)");
// Written as a select so that it can be opened like the lists and join them in openTogether. The
// same function inserts, alters and deletes, according to :tipo.
const QString kSqlGravaLinhaCea = QStringLiteral(
    "select retornasequencia from dbo.stored_iae_cea_rateio_centrocusto_nf(:tipo, :numero, :grupofat, :grupo, :nd, "
    ":sequencia, :nf, :origem, :destino, :centro, :quantidade)");
// Returns the key of the saved header, which GravarCabecalho uses to open it again.
const QString kSqlGravaCabecalhoCea = QStringLiteral(
    "select retornagrupo, retornafatura from dbo.stored_iae_cea_rateio_centrocusto_fatura(:tipo, :grupo, :numero, :letra, "
    ":data, :cnpj, :padrao, :modo)");

bool editando(const Dataset& dataset)
{
    return dataset.state() == DatasetState::Insert || dataset.state() == DatasetState::Edit;
}

// Gives an empty Variant for a null field, so that null reaches the stored function as null and
// not as a zero or an empty text.
Variant valorOuNulo(const Dataset& dataset, const char* campo)
{
    const korv::db::Field& f = dataset.fieldByName(QLatin1String(campo));
    return f.isNull() ? Variant() : f.value();
}

// Blank text becomes an empty Variant and other text is trimmed: "  12 " gives "12", and "   "
// gives no value.
Variant textoOuNulo(const QString& texto)
{
    return texto.trimmed().isEmpty() ? Variant() : Variant(texto.trimmed());
}

}  // namespace

// The datasets are created with this object as parent. The connection is just pointed to and is
// used by later calls, so it must outlive this object.
TRateioCentroCustoCea::TRateioCentroCustoCea(korv::db::Connection* conexao, QObject* parent)
    : QObject(parent), m_conexao(conexao)
{
    Qry_Fatura = new Dataset(conexao, kSqlCabecalhoCea, this);
    Qry_ND = new Dataset(conexao, kSqlNdsCea, this);
    Qry_NF = new Dataset(conexao, kSqlNfsCea, this);
    Qry_Rateio = new Dataset(conexao, kSqlLinhasCea, this);
    m_padroes = new Dataset(conexao, kSqlPadroesCea, this);
    m_gravaLinha = new Dataset(conexao, kSqlGravaLinhaCea, this);
    m_gravaCabecalho = new Dataset(conexao, kSqlGravaCabecalhoCea, this);
    // Every change of the selected ND reads its NFs, rows and defaults (one round trip).
    Qry_ND->afterScroll = [this](Dataset&) { selecionaNd(); };
    // The NF the clerk points at is the one the next row takes.
    Qry_NF->afterScroll = [this](Dataset& nfs) {
        // An ND without NFs clears the remembered number, otherwise a new row would be preset with
        // an NF of the ND selected before.
        Lembrados.nf = nfs.isEmpty() ? QString() : nfs.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).asString().trimmed();
    };
    // The defaults of the ND replace the remembered origin and destination whenever they are read.
    // The cost centre is not touched here, which is how it passes from one ND to the next.
    m_padroes->afterOpen = [this](Dataset& padroes) {
        Lembrados.origem = padroes.fieldByName(QStringLiteral("ORIGEM")).asString().trimmed();
        Lembrados.destino = padroes.fieldByName(QStringLiteral("DESTINO")).asString().trimmed();
    };
}

void TRateioCentroCustoCea::mensagem(const QString& texto, int icone)
{
    UltimaMensagem = texto;
    if (Tela.mensagem)
        Tela.mensagem(texto, icone);
}

void TRateioCentroCustoCea::foco(CampoRateioCea campo)
{
    if (Tela.foco)
        Tela.foco(campo);
}

// Reads a field as trimmed text, or gives an empty text when there is no row to read. An empty
// dataset is still read while its state is not Browse, because a row being inserted already has
// typed values.
QString TRateioCentroCustoCea::texto(const Dataset& dataset, const char* campo) const
{
    if (!dataset.isActive() || (dataset.isEmpty() && dataset.state() == DatasetState::Browse))
        return {};
    return dataset.fieldByName(QLatin1String(campo)).asString().trimmed();
}

// False while the header is being edited, so rows cannot be added to a header whose insert or
// change is still pending.
bool TRateioCentroCustoCea::CabecalhoAberto() const
{
    return Qry_Fatura->isActive() && !Qry_Fatura->isEmpty() && !CabecalhoEmEdicao();
}

bool TRateioCentroCustoCea::CabecalhoEmEdicao() const
{
    return editando(*Qry_Fatura);
}

bool TRateioCentroCustoCea::LinhaEmEdicao() const
{
    return editando(*Qry_Rateio);
}

// With no header row the text is empty and toInt gives 0, so 0 stands for no invoice here and in
// Numero.
int TRateioCentroCustoCea::Grupo() const
{
    return texto(*Qry_Fatura, "COD_GRUPOEMPRESA_FAT").toInt();
}

int TRateioCentroCustoCea::Numero() const
{
    return texto(*Qry_Fatura, "NUM_FATURA").toInt();
}

// --- Header --------------------------------------------------------------------------------------

void TRateioCentroCustoCea::Abre(int grupo, int numero)
{
    // Cancels a pending edit and drops the former invoice's lists before the new key is bound.
    Fecha();
    Qry_Fatura->setParamValues({grupo, numero});
    Qry_ND->setParamValues({grupo, numero});
    Dataset::openTogether({Qry_Fatura, Qry_ND});
    // Without a header there is nothing to apportion. Closing the ND list makes IncluirLinha
    // refuse and releNd return early.
    if (Qry_Fatura->isEmpty())
        Qry_ND->close();
}

// Discards any pending header or row edit without asking. Of the remembered values just the NF is
// cleared here; the cost centre stays for the next invoice opened.
void TRateioCentroCustoCea::Fecha()
{
    if (CabecalhoEmEdicao())
        Qry_Fatura->cancel();
    Qry_Fatura->close();
    Qry_ND->close();
    fechaNd();
    Lembrados.nf.clear();
}

void TRateioCentroCustoCea::IncluirCabecalho(int grupoLogado)
{
    Fecha();
    Acao = QStringLiteral("I");
    // Null keys match no record, since an SQL comparison with null is not true. The open therefore
    // gives an empty set that still has its fields, ready for append.
    Qry_Fatura->setParamValues({Variant(), Variant()});
    Qry_Fatura->open();
    Qry_Fatura->append();
    // The logged group is taken once and then kept. With nothing remembered and 3 logged, the
    // header gets 3; a later call with 5 still gives 3, until EscolheGrupo changes it.
    if (GrupoLembrado == 0)
        GrupoLembrado = grupoLogado;
    Qry_Fatura->fieldByName(QStringLiteral("RATEIO_ND_NF")).setValue(QStringLiteral("F"));
    Qry_Fatura->fieldByName(QStringLiteral("COD_GRUPOEMPRESA_FAT")).setValue(GrupoLembrado);
    foco(CampoRateioCea::NumeroFatura);
}

// Returns false when no header is open or one is already being edited. Acao is set before the edit
// so that GravarCabecalho sends "A".
bool TRateioCentroCustoCea::AlterarCabecalho()
{
    if (!CabecalhoAberto())
        return false;
    Acao = QStringLiteral("A");
    Qry_Fatura->edit();
    return true;
}

void TRateioCentroCustoCea::CancelarCabecalho()
{
    if (CabecalhoEmEdicao())
        Qry_Fatura->cancel();
}

// Checks the typed number against the invoices and copies the invoice's data into the header being
// edited. Does nothing outside an edit or while the number is blank.
void TRateioCentroCustoCea::SaiNumeroFatura()
{
    if (!CabecalhoEmEdicao() || texto(*Qry_Fatura, "NUM_FATURA").isEmpty())
        return;
    Dataset resposta(m_conexao, QStringLiteral("select retornaexiste, retornaletra, retornadata, retornacliente "
                                               "from dbo.stored_fk_fatura(:numero, :grupo)"));
    resposta.setParamValues({Qry_Fatura->fieldByName(QStringLiteral("NUM_FATURA")).asInteger(),
                             valorOuNulo(*Qry_Fatura, "COD_GRUPOEMPRESA_FAT")});
    resposta.open();
    auto campo = [this](const char* nome) -> korv::db::Field& { return Qry_Fatura->fieldByName(QLatin1String(nome)); };
    if (resposta.fieldByName(QStringLiteral("RETORNAEXISTE")).asString() == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Fatura não Existe Existe."), kAvisoCea);
        // The number goes together with the data copied from an earlier invoice, so the header
        // cannot mix two invoices. GravarCabecalho then refuses it until another number is typed.
        for (const char* nome : {"NUM_FATURA", "LETRA", "DATA_EMISSAO_FAT", "COD_CNPJ_CPF"})
            campo(nome).setValue(Variant());
        foco(CampoRateioCea::NumeroFatura);
        return;
    }
    campo("LETRA").setValue(valorOuNulo(resposta, "RETORNALETRA"));
    campo("DATA_EMISSAO_FAT").setValue(valorOuNulo(resposta, "RETORNADATA"));
    campo("COD_CNPJ_CPF").setValue(valorOuNulo(resposta, "RETORNACLIENTE"));
}

// A cancelled lookup sets the remembered group back to 0, so the next IncluirCabecalho falls back
// to the logged group. A header being edited has its group emptied too.
void TRateioCentroCustoCea::EscolheGrupo(std::optional<int> grupo)
{
    GrupoLembrado = grupo.value_or(0);
    if (CabecalhoEmEdicao())
        Qry_Fatura->fieldByName(QStringLiteral("COD_GRUPOEMPRESA_FAT")).setValue(grupo ? Variant(*grupo) : Variant());
}

// Throws Abort, after a message when the number is missing, so that a caller cannot go on as if
// the header had been saved.
void TRateioCentroCustoCea::GravarCabecalho()
{
    if (!CabecalhoEmEdicao())
        throw korv::db::Abort();
    if (texto(*Qry_Fatura, "NUM_FATURA").isEmpty()) {
        mensagem(kObrigatoriosCea, kAvisoCea);
        throw korv::db::Abort();
    }
    m_gravaCabecalho->close();
    // The order follows the placeholders of kSqlGravaCabecalhoCea, with Acao as the type.
    m_gravaCabecalho->setParamValues({Acao, valorOuNulo(*Qry_Fatura, "COD_GRUPOEMPRESA_FAT"),
                                      valorOuNulo(*Qry_Fatura, "NUM_FATURA"), valorOuNulo(*Qry_Fatura, "LETRA"),
                                      valorOuNulo(*Qry_Fatura, "DATA_EMISSAO_FAT"), valorOuNulo(*Qry_Fatura, "COD_CNPJ_CPF"),
                                      valorOuNulo(*Qry_Fatura, "CCUSTO_PADRAO"), valorOuNulo(*Qry_Fatura, "RATEIO_ND_NF")});
    m_gravaCabecalho->open();
    // Both keys are read before the dataset is closed, as its fields belong to the open result.
    const int grupo = m_gravaCabecalho->fieldByName(QStringLiteral("RETORNAGRUPO")).asInteger();
    const int numero = m_gravaCabecalho->fieldByName(QStringLiteral("RETORNAFATURA")).asInteger();
    m_gravaCabecalho->close();
    // The buffer is not posted. Abre cancels the edit and reads the header as the database now
    // holds it, under the returned key.
    Abre(grupo, numero);
    foco(CampoRateioCea::IncluirCabecalho);
}

void TRateioCentroCustoCea::ExcluirCabecalho()
{
    if (!CabecalhoAberto())
        return;
    // Without a question hook nothing is deleted.
    if (!Tela.pergunta || !Tela.pergunta(kConfirmaExclusaoCea))
        return;
    // The key is taken from the open header now, because Abre closes it before reading again.
    const int grupo = Grupo();
    const int numero = Numero();
    Acao = QStringLiteral("E");
    m_conexao->execute(QStringLiteral("select dbo.stored_iae_cea_rateio_centrocusto_fatura('E', :grupo, :numero)"),
                       {grupo, numero});
    // Reads the same key again: if the header is gone, the ND list ends up closed as well.
    Abre(grupo, numero);
}

// --- The selected ND ------------------------------------------------------------------------------

void TRateioCentroCustoCea::fechaNd()
{
    // A row still being typed is dropped here, so moving to another ND discards it.
    if (LinhaEmEdicao())
        Qry_Rateio->cancel();
    Qry_NF->close();
    Qry_Rateio->close();
    m_padroes->close();
}

void TRateioCentroCustoCea::selecionaNd()
{
    releNd(nullptr);
}

// The guard comes before the procedure, so a procedure handed in runs only with a header row and
// an ND row present. Callers that save or delete a row must have both.
void TRateioCentroCustoCea::releNd(Dataset* procedimento)
{
    fechaNd();
    if (!Qry_ND->isActive() || Qry_ND->isEmpty() || !Qry_Fatura->isActive() || Qry_Fatura->isEmpty())
        return;
    const Variant grupo = Qry_ND->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value();
    const Variant nd = Qry_ND->fieldByName(QStringLiteral("NUM_ND")).value();
    Qry_NF->setParamValues({grupo, nd});
    // The rows need the invoice's key as well as the ND's, while the NFs and defaults depend on
    // the ND alone.
    Qry_Rateio->setParamValues({Grupo(), Numero(), grupo, nd});
    m_padroes->setParamValues({grupo, nd});
    // The procedure goes first in the list, ahead of the reads that have to show its effect.
    if (procedimento)
        Dataset::openTogether({procedimento, Qry_NF, Qry_Rateio, m_padroes});
    else
        Dataset::openTogether({Qry_NF, Qry_Rateio, m_padroes});
}

// --- Rows -------------------------------------------------------------------------------------------

void TRateioCentroCustoCea::IncluirLinha()
{
    if (!CabecalhoAberto() || !Qry_ND->isActive() || Qry_ND->isEmpty())
        throw korv::db::Abort();
    Acao = QStringLiteral("I");
    // The listed rows are replaced by an empty set, opened with null keys, so the buffer holds
    // just the new row. CancelarLinha or a successful save lists the rows again.
    Qry_Rateio->close();
    Qry_Rateio->setParamValues({Variant(), Variant(), Variant(), Variant()});
    Qry_Rateio->open();
    acrescentaLinha();
    auto campo = [this](const char* nome) -> korv::db::Field& { return Qry_Rateio->fieldByName(QLatin1String(nome)); };
    // Without an NF the other presets are skipped too, and the clerk starts with the NF number.
    if (Lembrados.nf.isEmpty()) {
        foco(CampoRateioCea::NumeroNF);
        return;
    }
    // A row holds shorter codes than a client may have: a preset is cut to the row's sizes.
    campo("NUM_NF").setValue(Lembrados.nf.left(kTamanhoNfCea));
    // The centre is remembered as text but stored as a number, so "0042" is set as 42.
    if (!Lembrados.centro.isEmpty())
        campo("COD_CENTROCUSTO").setValue(Lembrados.centro.toInt());
    // The cut keeps the leading characters: with a size of 1, a remembered "AB" is set as "A".
    if (!Lembrados.destino.isEmpty())
        campo("DESTINO").setValue(Lembrados.destino.left(kTamanhoDestinoCea));
    if (!Lembrados.origem.isEmpty())
        campo("ORIGEM").setValue(Lembrados.origem.left(kTamanhoOrigemCea));
    // The focus goes to the first value still missing, in the order origin, destination, cost
    // centre. With the centre alone missing it goes there; with all three preset it goes to the
    // quantity.
    if (Lembrados.origem.isEmpty())
        foco(CampoRateioCea::Origem);
    else if (Lembrados.destino.isEmpty())
        foco(CampoRateioCea::Destino);
    else if (Lembrados.centro.isEmpty())
        foco(CampoRateioCea::CentroCusto);
    else
        foco(CampoRateioCea::Quantidade);
}

// A new row of the selected ND.
void TRateioCentroCustoCea::acrescentaLinha()
{
    // Copies the invoice's and the ND's keys into the row. SEQUENCIA is left unset, since an
    // insert sends no sequence and the stored function returns one.
    Qry_Rateio->append();
    Qry_Rateio->fieldByName(QStringLiteral("NUM_FATURA")).setValue(Numero());
    Qry_Rateio->fieldByName(QStringLiteral("COD_GRUPOEMPRESA_FAT")).setValue(Grupo());
    Qry_Rateio->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(Qry_ND->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value());
    Qry_Rateio->fieldByName(QStringLiteral("NUM_ND")).setValue(Qry_ND->fieldByName(QStringLiteral("NUM_ND")).value());
}

bool TRateioCentroCustoCea::AlterarLinha()
{
    if (!Qry_Rateio->isActive() || Qry_Rateio->isEmpty() || LinhaEmEdicao())
        return false;
    Acao = QStringLiteral("A");
    Qry_Rateio->edit();
    return true;
}

// Reading the ND again brings back the listed rows that IncluirLinha had replaced, and also resets
// the remembered NF, origin and destination to those of the ND.
void TRateioCentroCustoCea::CancelarLinha()
{
    if (LinhaEmEdicao())
        Qry_Rateio->cancel();
    releNd(nullptr);
}

void TRateioCentroCustoCea::SaiOrigem(const QString& texto)
{
    Lembrados.origem = texto.trimmed();
}

void TRateioCentroCustoCea::SaiDestino(const QString& texto)
{
    Lembrados.destino = texto.trimmed();
}

void TRateioCentroCustoCea::SaiCentroCusto()
{
    // A blank centre passes here without a message; GravarLinha is where it is required.
    if (!LinhaEmEdicao() || texto(*Qry_Rateio, "COD_CENTROCUSTO").isEmpty())
        return;
    const QString existe =
        m_conexao->queryValue(QStringLiteral("select retorna from dbo.stored_fk_cea_centrocusto(:codigo)"),
                              {Qry_Rateio->fieldByName(QStringLiteral("COD_CENTROCUSTO")).asInteger()})
            .toString();
    if (existe == QStringLiteral("NÃO")) {
        mensagem(QStringLiteral("Centro de Custo [C&A] não Existe."), kAvisoCea);
        Qry_Rateio->fieldByName(QStringLiteral("COD_CENTROCUSTO")).setValue(Variant());
        foco(CampoRateioCea::CentroCusto);
    }
}

void TRateioCentroCustoCea::EscolheCentroCusto(const QString& codigo)
{
    if (!LinhaEmEdicao() || codigo.trimmed().isEmpty())
        return;
    Qry_Rateio->fieldByName(QStringLiteral("COD_CENTROCUSTO")).setValue(codigo.trimmed().toInt());
}

// Checks the row, remembers its values and hands them to executaLinha. An empty required field
// gives a message and Abort before anything is remembered or sent.
void TRateioCentroCustoCea::GravarLinha()
{
    if (!LinhaEmEdicao())
        throw korv::db::Abort();
    for (const char* nome : {"NUM_NF", "ORIGEM", "DESTINO", "COD_CENTROCUSTO", "QUANTIDADE"}) {
        if (texto(*Qry_Rateio, nome).isEmpty()) {
            mensagem(kObrigatoriosCea, kAvisoCea);
            throw korv::db::Abort();
        }
    }
    // Remembered before the save. On success the NF, origin and destination are set again by the
    // reads that follow, while the cost centre stays for the next row.
    Lembrados.nf = texto(*Qry_Rateio, "NUM_NF");
    Lembrados.origem = texto(*Qry_Rateio, "ORIGEM");
    Lembrados.destino = texto(*Qry_Rateio, "DESTINO");
    Lembrados.centro = texto(*Qry_Rateio, "COD_CENTROCUSTO");
    const Variant quantidade = Qry_Rateio->fieldByName(QStringLiteral("QUANTIDADE")).value();
    // Anything but "A" is saved as an insert. The 0 used as its sequence is a filler, as
    // executaLinha sends an empty value for "I".
    const QString tipo = Acao == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("I");
    const int sequencia = tipo == QLatin1String("A") ? Qry_Rateio->fieldByName(QStringLiteral("SEQUENCIA")).asInteger() : 0;
    executaLinha(tipo, sequencia, Lembrados, quantidade);
    foco(CampoRateioCea::IncluirLinha);
}

void TRateioCentroCustoCea::ExcluirLinha()
{
    if (!Qry_Rateio->isActive() || Qry_Rateio->isEmpty() || LinhaEmEdicao())
        return;
    if (!Tela.pergunta || !Tela.pergunta(kConfirmaExclusaoCea))
        return;
    Acao = QStringLiteral("E");
    // The values go into a separate object and not into Lembrados, so deleting a row does not
    // change the cost centre offered for the next one.
    const LinhaLembradaCea linha{texto(*Qry_Rateio, "NUM_NF"), texto(*Qry_Rateio, "ORIGEM"), texto(*Qry_Rateio, "DESTINO"),
                                 texto(*Qry_Rateio, "COD_CENTROCUSTO")};
    executaLinha(QStringLiteral("E"), Qry_Rateio->fieldByName(QStringLiteral("SEQUENCIA")).asInteger(), linha,
                 Qry_Rateio->fieldByName(QStringLiteral("QUANTIDADE")).value());
}

// The row procedure goes with the reading of the ND's lists: the saved row is listed at once,
// and the next row is preset from the ND's first NF and defaults and the cost centre just used.
// The ND list itself is not read again: a row changes none of its values.
void TRateioCentroCustoCea::executaLinha(const QString& tipo, int sequencia, LinhaLembradaCea valores,
                                         const Variant& quantidade)
{
    m_gravaLinha->close();
    m_gravaLinha->setParamValues({tipo, Numero(), Grupo(), Qry_ND->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                                  Qry_ND->fieldByName(QStringLiteral("NUM_ND")).value(),
                                  tipo == QLatin1String("I") ? Variant() : Variant(sequencia), textoOuNulo(valores.nf),
                                  textoOuNulo(valores.origem), textoOuNulo(valores.destino),
                                  valores.centro.isEmpty() ? Variant() : Variant(valores.centro.toInt()), quantidade});
    // Reading the lists rewrites Lembrados through the event handlers, so the typed values are
    // kept here for the failure path. For the same reason valores is taken by value: GravarLinha
    // passes Lembrados itself.
    const LinhaLembradaCea digitados = Lembrados;
    try {
        releNd(m_gravaLinha);
    } catch (const korv::db::DbError&) {
        // A refused insert or change is put back as an open edit. A refused deletion had no typing
        // to keep, so the lists are simply read again.
        if (tipo != QLatin1String("E"))
            retomaLinha(tipo, sequencia, valores, quantidade);
        else
            releNd(nullptr);
        // Must follow the reads above, whose handlers have just replaced the NF, origin and
        // destination.
        Lembrados = digitados;
        throw;
    }
    // Puts the cursor on the saved row by the sequence the function returned, which for an altered
    // row may differ from the old one. A null sequence leaves the cursor alone.
    if (!m_gravaLinha->fieldByName(QStringLiteral("RETORNASEQUENCIA")).isNull())
        Qry_Rateio->locate(QStringLiteral("SEQUENCIA"), m_gravaLinha->fieldByName(QStringLiteral("RETORNASEQUENCIA")).value());
    m_gravaLinha->close();
    Acao.clear();
}

// A refused row is shown again as the clerk typed it, still being inserted or altered.
void TRateioCentroCustoCea::retomaLinha(const QString& tipo, int sequencia, const LinhaLembradaCea& valores,
                                        const Variant& quantidade)
{
    // Reads the lists without the procedure, so the refused call is not repeated and there are
    // rows to place the edit on.
    releNd(nullptr);
    if (tipo == QLatin1String("A") && Qry_Rateio->locate(QStringLiteral("SEQUENCIA"), sequencia)) {
        Qry_Rateio->edit();
    } else {
        acrescentaLinha();
    }
    // Filled from valores, because the read above has already changed Lembrados.
    Qry_Rateio->fieldByName(QStringLiteral("NUM_NF")).setValue(textoOuNulo(valores.nf));
    Qry_Rateio->fieldByName(QStringLiteral("ORIGEM")).setValue(textoOuNulo(valores.origem));
    Qry_Rateio->fieldByName(QStringLiteral("DESTINO")).setValue(textoOuNulo(valores.destino));
    Qry_Rateio->fieldByName(QStringLiteral("COD_CENTROCUSTO"))
        .setValue(valores.centro.isEmpty() ? Variant() : Variant(valores.centro.toInt()));
    Qry_Rateio->fieldByName(QStringLiteral("QUANTIDADE")).setValue(quantidade);
    Acao = tipo;
}

// --- Import ------------------------------------------------------------------------------------------

void TRateioCentroCustoCea::PreparaImportacao()
{
    m_conexao->execute(QStringLiteral("select dbo.prepara_importacao_cea_rateio_centrocusto_nf()"));
}

void TRateioCentroCustoCea::AposImportacao()
{
    // A header being edited is left alone, since Abre would cancel it.
    if (!Qry_Fatura->isActive() || Qry_Fatura->isEmpty() || CabecalhoEmEdicao())
        return;
    Abre(Grupo(), Numero());
}
