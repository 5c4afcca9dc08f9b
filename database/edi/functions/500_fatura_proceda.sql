-- The PROCEDA files of one customer invoice: its DOCCOB lines (records 000 and 350 to 355, 170
-- columns each), the CONEMB of its transport documents and the OCOREN of their deliveries.

-- The firm's tax number written as carrier in record 351: the CGC of the invoice's company group.
create function dbo.cnpjkorveltaediproceda(cod_grupoempresa integer, numero_fat integer) returns varchar(14)
language sql stable as $$
  select coalesce(nullif(left(regexp_replace(coalesce(g.cgc, ''), '[^0-9]', '', 'g'), 14), ''),
                  dbo.edi_parametro_valor('EDI_CNPJ'))::varchar(14)
    from dbo.grupoempresa g where g.codigo = $1
$$;

-- The trade name a supplier gives the partner it works with, as the client x supplier x partner
-- register keeps it (the classifier's row first), without the signs a file name cannot hold; a
-- pair without a row takes the supplier's own name without blanks and signs, upper case.
create function dbo.getfantasiaclientefornecedorparceiro(cnpj_fornecedor varchar(14), cnpj_parceiro varchar(14))
returns varchar(60)
language sql stable as $$
  select coalesce(
           (select nullif(btrim(regexp_replace(public.unaccent(f.fantasia), '[\\/:*?"<>|[:cntrl:]]', '', 'g')), '')
              from dbo.cliente_fornecedor_parceiro f
             where f.cod_cnpj_cpf_fornecedor = btrim($1)
               and f.cod_cnpj_cpf_parceiro = regexp_replace(coalesce($2, ''), '[^0-9]', '', 'g')
             order by f.tp_classificador desc, f.fantasia
             limit 1),
           (select upper(left(regexp_replace(public.unaccent(c.nome), '[^A-Za-z0-9]', '', 'g'), 60))
              from dbo.cliente c where c.codigo_cnpj_cpf = btrim($1)))::varchar(60)
$$;

-- One row per invoice of goods (NF) of each dispatch note of the invoice, with the invoice's
-- own columns repeated on every row; notes in the order they were billed, NFs in theirs. The NF
-- number comes whole: the record that writes it decides what it can hold.
create function dbo.stproc_gera_arq_scopus(num_fat integer, cod_grupoempresa integer)
returns table (numero_nd_korv integer, numero_fat integer, data_emissao timestamp, numero_nota_korv varchar(9),
               serie_nf_ntf varchar(3), data_notafiscal_ntf date, valor_notafiscal_ntf numeric(19,4),
               data_emissao_fatura timestamp, data_vencimento timestamp, tot_liquido numeric(19,4),
               desconto numeric(19,4), mora numeric(19,4), sigla varchar(2), descricao varchar(50),
               agencia varchar(6), contacorrente varchar(9), endereco varchar(40), num_conhecimento varchar(10),
               grupo_nd integer, cnpj_doccob varchar(14), nome varchar(40), serie_conhecimento varchar(5),
               cnpj_emissor varchar(15))
language sql stable as $$
  select n.numero_nd, f.numero_fat, n.data_emissao, btrim(nf.numero_notafiscal)::varchar(9),
         nf.serie_nf, nf.data_notafiscal, coalesce(nf.valor_notafiscal, 0), f.data_emissao, f.data_vencimento,
         f.tot_liquido, f.desconto, 0::numeric(19,4), b.sigla, b.descricao, left(b.agencia, 6)::varchar(6),
         left(b.contacorrente, 9)::varchar(9), left(c.nome, 40)::varchar(40),
         coalesce(n.ext_cod_ctrc::text, n.ext_cod_house, n.numero_nd::text)::varchar(10), n.cod_grupoempresa,
         dbo.cnpjkorveltaediproceda(f.cod_grupoempresa, f.numero_fat),
         left(dbo.edi_parametro_valor('PROCEDA_FAT_RAZAO_SOCIAL'), 40)::varchar(40),
         btrim(coalesce(n.serie_doc_fiscal, ''))::varchar(5),
         left(regexp_replace(coalesce(ge.cgc, ''), '[^0-9]', '', 'g'), 15)::varchar(15)
    from dbo.fatura f
    join dbo.faturaitem i on i.cod_grupoempresa_fat = f.cod_grupoempresa and i.num_fat = f.numero_fat
                         and coalesce(i.status, '') <> 'C'
    join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd
    join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = n.cod_grupoempresa and nf.numero_nd = n.numero_nd
    left join dbo.banco b on b.sigla = f.sig_banco
    left join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
    left join dbo.grupoempresa ge on ge.codigo = n.cod_grupoempresa
   where f.numero_fat = $1 and f.cod_grupoempresa = $2
   order by i.dt_inclusao, i.cod_grupoempresa, i.num_nd, nf.sequencia_notafiscal
$$;

-- The agency and account fields of record 352: four agency digits (zeros when none) and its
-- check digit; the account before its slash as ten digits (zeros when none) and its digit.
create function dbo.doccob_banco_352(agencia text, contacorrente text) returns text
language sql immutable as $$
  select case when btrim(coalesce($1, '')) = '' then '0000 '
              else rpad(substr($1, 1, 4), 4, ' ') || rpad(substr($1, 6, 1), 1, ' ') end
         || case when position('/' in coalesce($2, '')) = 0
                      or btrim(split_part($2, '/', 1)) !~ '^[0-9]+$' then repeat('0', 10)
                 else lpad(btrim(split_part($2, '/', 1))::bigint::text, 10, '0') end
         || rpad(substr(coalesce($2, ''), 9, 2), 2, ' ')
$$;

-- Why the DOCCOB of an invoice cannot be written (null when it can): record 354 holds an NF number
-- of `largura` characters (8, or 7 in the car-maker's and Procomp's files), and an invoice with a
-- longer one (the nine-digit NFs of some shippers) is refused whole, naming its notes and NFs,
-- rather than sent with a number the customer would match to another NF.
create function dbo.doccob_recusa(grupo integer, fatura integer, largura integer default 8)
returns text
language sql stable as $$
  select 'Arquivo DOCCOB da fatura ' || $2 || ' não gerado: o número da NF no registro 354 tem no máximo ' || $3
         || ' dígitos, e esta fatura tem ' || string_agg(format('a NF %s da ND %s', s.numero_nota_korv,
                                                          dbo.chave_nd_texto(s.grupo_nd, s.numero_nd_korv)), ', ')
         || '.'
    from dbo.stproc_gera_arq_scopus($2, $1) s
   where length(s.numero_nota_korv) > $3
  having count(*) > 0
$$;

-- The width of the NF number in record 354 of a DOCCOB mode.
create function dbo.doccob_largura_nf(modo varchar) returns integer
language sql immutable as $$
  select case when $1 in ('TOYOTA', 'PROCOMP') then 7 else 8 end
$$;

-- The DOCCOB lines of an invoice. `modo` says which document record 353 carries: "CONHECIMENTO"
-- the transport document, "REGISTROS" the dispatch-note number for notes issued before 2015,
-- "ND" always the dispatch-note number. Two customers' files differ further:
-- "TOYOTA" (the car-maker) names the interchange "CON", writes the head company group's tax
-- number in 351, the first note's emission date in 352, the note's number in 353 and a 354 of 169
-- columns (series and a seven-character NF number blank-filled); "PROCOMP" the same 000 and 354,
-- the carrier of the rows in 351, the invoice's dates in 352 and in 353 the transport document's
-- series, number and issuer. Both end 352 at the "I" of column 167. No rows when the invoice has
-- no NF; an invoice that dbo.doccob_recusa refuses raises its reason.
create function dbo.doccob_fatura_linhas(grupo integer, fatura integer, modo varchar, agora timestamp)
returns table (linha text)
language plpgsql stable as $$
declare
  primeira record;
  nf record;
  anterior dbo.chave_nd;
  marca text := to_char(agora, 'DDMM') || to_char(agora, 'HH24MI') || '0';
  cliente boolean := modo in ('TOYOTA', 'PROCOMP');
  documento text;
  recusa text;
begin
  select * into primeira from dbo.stproc_gera_arq_scopus(fatura, grupo) limit 1;
  if not found then
    return;
  end if;
  recusa := dbo.doccob_recusa(grupo, fatura, dbo.doccob_largura_nf(modo));
  if recusa is not null then
    raise exception '%', recusa;
  end if;
  -- The recipient field is 35 columns: a longer identification is cut to keep the record at 170.
  linha := '000' || dbo.edi_texto(dbo.edi_parametro_valor('PROCEDA_FAT_NOME_CURTO'), 35)
           || dbo.edi_texto(primeira.endereco, 35) || to_char(agora, 'DDMMYY') || to_char(agora, 'HH24MI')
           || case when cliente then 'CON' else 'COB' end || marca || repeat(' ', 75);
  return next;
  linha := '350' || 'COBRA' || marca || repeat(' ', 153);
  return next;
  linha := '351' || case modo
                      when 'TOYOTA' then dbo.edi_texto((select g.cgc from dbo.grupoempresa g where g.codigo = 1), 14)
                      when 'PROCOMP' then dbo.edi_texto(rtrim(primeira.cnpj_doccob), 14)
                      else dbo.edi_texto(dbo.cnpjkorveltaediproceda(grupo, fatura), 14) end
           || dbo.edi_texto(case when modo = 'PROCOMP' then primeira.nome
                                 else dbo.edi_parametro_valor('PROCEDA_FAT_RAZAO_SOCIAL') end, 40)
           || repeat(' ', 113);
  return next;
  linha := '352' || dbo.edi_texto('FILIAL', 10) || '0' || repeat(' ', 3)
           || dbo.edi_numero(primeira.numero_fat, 10, 'número da fatura')
           || coalesce(to_char(case when modo = 'TOYOTA' then primeira.data_emissao
                                    else primeira.data_emissao_fatura end, 'DDMMYYYY'), repeat(' ', 8))
           || coalesce(to_char(primeira.data_vencimento, 'DDMMYYYY'), repeat(' ', 8))
           || dbo.edi_valor(primeira.tot_liquido, 15, 2, 'valor da fatura')
           || dbo.edi_texto(primeira.sigla, 3) || dbo.edi_valor(0, 15, 2, 'valor')
           || dbo.edi_valor(primeira.mora, 15, 2, 'mora')
           || coalesce(to_char(primeira.data_vencimento, 'DDMMYYYY'), repeat(' ', 8))
           || dbo.edi_valor(primeira.desconto, 15, 2, 'desconto')
           || dbo.edi_texto(rtrim(primeira.descricao), 35)
           || dbo.doccob_banco_352(primeira.agencia, primeira.contacorrente) || 'I'
           || case when cliente then '' else repeat(' ', 3) end;
  return next;
  -- The NFs of one note follow each other: a note's 353 comes before its first NF.
  for nf in select s.* from dbo.stproc_gera_arq_scopus(fatura, grupo) s loop
    if anterior is distinct from (nf.grupo_nd, nf.numero_nd_korv) then
      anterior := (nf.grupo_nd, nf.numero_nd_korv);
      if modo = 'PROCOMP' then
        linha := '353' || dbo.edi_texto('MATRIZ', 10) || dbo.edi_texto(nf.serie_conhecimento, 5)
                 || dbo.edi_texto(rtrim(nf.num_conhecimento), 12) || dbo.edi_texto(rtrim(nf.cnpj_emissor), 14)
                 || repeat(' ', 140);
      else
        documento := case when modo in ('ND', 'TOYOTA')
                                 or (modo = 'REGISTROS' and nf.data_emissao < timestamp '2015-01-01')
                          then nf.numero_nd_korv::text else nf.num_conhecimento end;
        linha := '353' || dbo.edi_texto('MATRIZ', 10) || repeat(' ', 5) || dbo.edi_texto(rtrim(documento), 12)
                 || repeat(' ', 140);
      end if;
      return next;
    end if;
    if cliente then
      linha := '354' || dbo.edi_texto(btrim(nf.serie_nf_ntf), 3) || dbo.edi_texto(nf.numero_nota_korv, 7)
               || coalesce(to_char(nf.data_notafiscal_ntf, 'DDMMYYYY'), repeat(' ', 8)) || '0000100'
               || dbo.edi_valor(nf.valor_notafiscal_ntf, 15, 2, 'valor da nota fiscal') || repeat(' ', 126);
    else
      -- Series "1" is written "100": the customers read the series filled on the right.
      linha := '354' || rpad(coalesce(btrim(nf.serie_nf_ntf), ''), 3, '0') || dbo.edi_texto(nf.numero_nota_korv, 8)
               || coalesce(to_char(nf.data_notafiscal_ntf, 'DDMMYYYY'), repeat(' ', 8)) || '0000100'
               || dbo.edi_valor(nf.valor_notafiscal_ntf, 15, 2, 'valor da nota fiscal') || repeat(' ', 126);
    end if;
    return next;
  end loop;
  linha := '355' || '0001' || dbo.edi_valor(primeira.tot_liquido, 15, 2, 'valor da fatura') || repeat(' ', 148);
  return next;
end $$;

-- The DOCCOB lines of the invoice (the invoice's company group and number as typed).
create function dbo.stored_doccob_fat(grp varchar, fat varchar, agora timestamp default null)
returns table (linha text)
language sql stable as $$
  select l.linha from dbo.doccob_fatura_linhas(btrim($1)::integer, btrim($2)::integer, 'CONHECIMENTO',
                                               coalesce($3, localtimestamp(0))) l
$$;

-- The DHL OTM/FFM DOCCOB: the dispatch-note number in record 353.
create function dbo.stored_doccob_dhl_otm_ffm(grp varchar, fat varchar, agora timestamp default null)
returns table (linha text)
language sql stable as $$
  select l.linha from dbo.doccob_fatura_linhas(btrim($1)::integer, btrim($2)::integer, 'ND',
                                               coalesce($3, localtimestamp(0))) l
$$;

-- The next DOCCOB file sequence of a customer (four digits), recorded as used.
create function dbo.stored_doccob_seq(cnpj varchar(14), inout ret_num_seq varchar(4))
language plpgsql as $$
begin
  ret_num_seq := lpad((dbo.registra_proceda_historico('DOCCOB', cnpj, null) % 10000)::text, 4, '0');
end $$;

-- CONEMB of an invoice's transport documents for the SICPA and EPSON customers: the standard
-- records of the invoice (the flag argument is accepted as the callers pass it).
create function dbo.stored_conemb_sicpa(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                        dt_fim timestamp, usuario varchar(10), grava_historico integer,
                                        dateformat varchar(10), reservado1 integer, numero_fat integer)
returns table (linha text)
language sql as $$
  select c.linha from dbo.conemb_linhas('PADRAO', $1, $2, $3, $4, $5, $6, $9) c
$$;

create function dbo.stored_conemb_fatura_epson(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14),
                                               dt_ini timestamp, dt_fim timestamp, usuario varchar(10),
                                               grava_historico integer, dateformat varchar(10), flag integer,
                                               numero_fat integer)
returns table (linha text)
language sql as $$
  select c.linha from dbo.conemb_linhas('PADRAO', $1, $2, $3, $4, $5, $6, $9) c
$$;

-- The cargo-history incidents of the dispatch notes, as the OCOREN files tell them: every history
-- event of a note whose code is on the occurrence-code register and is not a delivery code
-- (setting OCOREN_CODIGOS_ENTREGA; a delivery is told from the note's own delivery date), with
-- its two-digit code, its moment and its text (the event's remark, else the code's text). This
-- is the one place the files read the cargo history: what the occurrence record adds to it (its
-- own moment, annotations, a cancelled event) belongs here.
create function dbo.ocoren_incidentes_nd()
returns table (cod_grupoempresa integer, numero_nd integer, codigo varchar(2), momento timestamp, texto text)
language sql stable as $$
  select h.cod_grupoempresa, h.numero, c.codigo, h.data_hora,
         coalesce(nullif(btrim(h.observacao), ''), btrim(c.texto))
    from dbo.historico_carga h
    join dbo.codocorrencia c on c.codigo = lpad(btrim(h.cod_ocorrencia::text), 2, '0')
   where h.tipo = 'E'
     and c.codigo <> all (string_to_array(regexp_replace(dbo.edi_parametro_valor('OCOREN_CODIGOS_ENTREGA'),
                                                         '\s', '', 'g'), ','))
$$;

-- What an OCOREN tells, one row per NF of each dispatch note of the invoice or, without an invoice
-- (numero_fat null), of the shipper's notes of the company group (with `raiz`, every shipper of
-- the tax-number root, the first eight digits): the note's delivery (PROCEDA
-- code 01, its date, the receiver) and its cargo-history incidents; without an invoice only those
-- that happened in the period. In note and NF order, each NF's events as they happened.
create function dbo.ocoren_ocorrencias(grupo integer, cnpj varchar, dt_ini timestamp, dt_fim timestamp,
                                       numero_fat integer, raiz boolean)
returns table (cnpj_emissor varchar(14), numero_nf varchar(9), codigo varchar(2), momento timestamp, texto text,
               grupo_nd integer, numero_nd integer, entrega boolean)
language sql stable as $$
  with notas as (
    select n.cod_grupoempresa, n.numero_nd, n.rem_cod_cnpj_cpf, n.ext_data_entrega_realizada, n.ext_recebedor
      from dbo.faturaitem i
      join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.num_nd
     where $5 is not null and i.cod_grupoempresa_fat = $1 and i.num_fat = $5 and coalesce(i.status, '') <> 'C'
       and coalesce(n.status, '') <> 'C'
    union all
    select n.cod_grupoempresa, n.numero_nd, n.rem_cod_cnpj_cpf, n.ext_data_entrega_realizada, n.ext_recebedor
      from dbo.nota_despacho n
     where $5 is null and not coalesce($6, false) and n.cod_grupoempresa = $1 and n.rem_cod_cnpj_cpf = btrim($2)
       and coalesce(n.status, '') <> 'C'
    union all
    select n.cod_grupoempresa, n.numero_nd, n.rem_cod_cnpj_cpf, n.ext_data_entrega_realizada, n.ext_recebedor
      from dbo.nota_despacho n
     where $5 is null and coalesce($6, false) and dbo.cnpj_da_raiz(n.rem_cod_cnpj_cpf, left(btrim($2), 8))
       and n.cod_grupoempresa = $1 and coalesce(n.status, '') <> 'C'
  ), eventos as (
    select n.cod_grupoempresa, n.numero_nd, n.rem_cod_cnpj_cpf, '01'::varchar(2) as codigo,
           n.ext_data_entrega_realizada as momento, 'RECEBEDOR: ' || btrim(coalesce(n.ext_recebedor, '')) as texto,
           true as entrega
      from notas n
     where n.ext_data_entrega_realizada is not null
       and ($5 is not null or n.ext_data_entrega_realizada between $3 and $4)
    union all
    select n.cod_grupoempresa, n.numero_nd, n.rem_cod_cnpj_cpf, i.codigo, i.momento, i.texto, false
      from notas n
      join dbo.ocoren_incidentes_nd() i on i.cod_grupoempresa = n.cod_grupoempresa and i.numero_nd = n.numero_nd
     where $5 is not null or i.momento between $3 and $4
  )
  select coalesce(e.rem_cod_cnpj_cpf, '')::varchar(14), nf.numero_notafiscal, e.codigo, e.momento, e.texto,
         e.cod_grupoempresa, e.numero_nd, e.entrega
    from eventos e
    join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = e.cod_grupoempresa and nf.numero_nd = e.numero_nd
   order by e.cod_grupoempresa, e.numero_nd, nf.sequencia_notafiscal, e.momento, e.codigo
$$;

-- The NF number of an OCOREN 342 (eight digits): the number, or the part before a "/"; null when
-- that is not a number of at most eight digits.
create function dbo.ocoren_numero_nf(numero_nf text) returns text
language sql immutable as $$
  select case when split_part(coalesce(numero_nf, ''), '/', 1) ~ '^[0-9]{1,8}$'
              then lpad(split_part(numero_nf, '/', 1)::bigint::text, 8, '0') end
$$;

-- The session's staging of one OCOREN's occurrences, emptied.
create function dbo.prepara_ocoren_lote() returns void
language plpgsql as $$
begin
  create temp table if not exists ocoren_lote (ordem bigint, cnpj_emissor varchar(14), numero_nf varchar(9),
    codigo varchar(2), momento timestamp, texto text, grupo_nd integer, numero_nd integer, entrega boolean);
  truncate pg_temp.ocoren_lote;
end $$;

-- Records an OCOREN run of a customer and answers its number, the customer's next, taken under
-- a lock. The program's role writes this history only through here, stamped with the bound user.
create function dbo.registra_oen_historico(cnpj varchar, cod_grupoempresa integer, numero_fat integer,
                                           informado varchar)
returns integer
language plpgsql security definer set search_path = pg_catalog, pg_temp as $$
declare
  cliente varchar := btrim(registra_oen_historico.cnpj);
  proxima integer;
begin
  perform dbo.exige_usuario();
  if coalesce(cliente, '') = '' then
    raise exception 'Arquivo OCOREN sem cliente.';
  end if;
  perform pg_advisory_xact_lock(hashtext('OCOREN:' || cliente));
  select coalesce(max(h.seq), 0) + 1 into proxima from dbo.oen_historico h where h.cod_cnpj_cpf = cliente;
  insert into dbo.oen_historico (cod_cnpj_cpf, seq, cod_grupoempresa, numero_fat, usuario)
  values (cliente, proxima, registra_oen_historico.cod_grupoempresa, registra_oen_historico.numero_fat,
          dbo.usuario_carimbo(informado));
  return proxima;
end $$;

-- The OCOREN lines: header 000, document 340, carrier 341, and one 342 per occurrence above (its
-- code, date and time, and its text cut to the 70 columns of the record). With `codigos_dhl` the
-- code is the customer's own for it (codocorrencia.dp_dhl) where the register gives one. The
-- notes may be narrowed by the session's lists of the occurrence export: auxnd (group and number)
-- and auxservico (service ids), each when it exists. An occurrence whose NF number is not a number
-- the record holds is not written: it goes to the session's lob_conemb log. The header carries the
-- file's name without folder and extension, and the document record its next-to-last character:
-- the caller gives the name in the session setting korvelta.arquivo_edi ("{seq}" in it standing
-- for the run's sequence in three digits); without it the name is "OCO", the date and the
-- sequence's last digit. A run with lines is recorded in oen_historico, which numbers it.
create function dbo.ocoren_linhas(cod_grupoempresa integer, cnpj varchar, dt_ini timestamp, dt_fim timestamp,
                                  usuario varchar, raiz boolean, numero_fat integer, codigos_dhl boolean)
returns table (linha text)
language plpgsql as $$
declare
  agora timestamp := localtimestamp;
  cliente text := btrim(ocoren_linhas.cnpj);
  inicio timestamp := ocoren_linhas.dt_ini;
  fim timestamp := ocoren_linhas.dt_fim;
  sequencia integer := 0;
  nome text;
  arquivo text;
begin
  perform dbo.prepara_ocoren_lote();
  -- Listed notes replace the period: every event of theirs is told.
  if to_regclass('pg_temp.auxnd') is not null then
    inicio := '-infinity';
    fim := 'infinity';
  end if;
  insert into pg_temp.ocoren_lote
  select row_number() over (), o.*
    from dbo.ocoren_ocorrencias(ocoren_linhas.cod_grupoempresa, cliente, inicio, fim, ocoren_linhas.numero_fat,
                                ocoren_linhas.raiz) o;
  if to_regclass('pg_temp.auxnd') is not null then
    delete from pg_temp.ocoren_lote o
     where not exists (select 1 from pg_temp.auxnd a where a.cod_grupoempresa = o.grupo_nd and a.numero_nd = o.numero_nd);
  end if;
  if to_regclass('pg_temp.auxservico') is not null then
    delete from pg_temp.ocoren_lote o
     where not exists (select 1 from dbo.nota_despacho n join pg_temp.auxservico s on s.id_servico = n.ext_id_servico
                        where n.cod_grupoempresa = o.grupo_nd and n.numero_nd = o.numero_nd);
  end if;
  if codigos_dhl then
    update pg_temp.ocoren_lote o set codigo = lpad(c.dp_dhl::text, 2, '0')
      from dbo.codocorrencia c
     where c.codigo = o.codigo and c.dp_dhl is not null;
  end if;
  if exists (select 1 from pg_temp.ocoren_lote o where dbo.ocoren_numero_nf(o.numero_nf) is null) then
    perform dbo.prepara_log_conemb();
    insert into pg_temp.lob_conemb (cod_grupoempresa, numero_nd, comentarios)
    select o.grupo_nd, o.numero_nd, left('OCOREN: NF ' || coalesce(o.numero_nf, '') || ' não é um número de até 8 '
                                         || 'dígitos; a ocorrência ' || o.codigo || ' não foi enviada.', 255)
      from pg_temp.ocoren_lote o where dbo.ocoren_numero_nf(o.numero_nf) is null;
    delete from pg_temp.ocoren_lote o where dbo.ocoren_numero_nf(o.numero_nf) is null;
  end if;
  if not exists (select 1 from pg_temp.ocoren_lote) then
    return;
  end if;
  sequencia := dbo.registra_oen_historico(cliente, ocoren_linhas.cod_grupoempresa, ocoren_linhas.numero_fat,
                                          ocoren_linhas.usuario);
  select c.nome into nome from dbo.cliente c where c.codigo_cnpj_cpf = cliente;
  arquivo := coalesce(nullif(current_setting('korvelta.arquivo_edi', true), ''),
                      'OCO' || to_char(agora, 'DDMMYY') || (sequencia % 10)::text);
  arquivo := replace(arquivo, '{seq}', lpad(sequencia::text, 3, '0'));  -- as the file's name: 1000 gives 100
  arquivo := regexp_replace(arquivo, '\.[^.]*$', '');
  linha := '000' || dbo.edi_texto(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL'), 35) || dbo.edi_texto(nome, 35)
           || to_char(agora, 'DDMMYY') || to_char(agora, 'HH24MI') || 'OCO' || dbo.edi_texto(arquivo, 13)
           || repeat(' ', 25);
  return next;
  linha := '340' || 'OCORR' || to_char(agora, 'DDMM') || to_char(agora, 'HH24MI')
           || rpad(substr(arquivo, greatest(length(arquivo) - 1, 1), 1), 1, ' ') || repeat(' ', 103);
  return next;
  linha := '341' || dbo.edi_texto(dbo.edi_parametro_valor('EDI_CNPJ'), 14)
           || dbo.edi_texto(dbo.edi_parametro_valor('EDI_RAZAO_SOCIAL'), 40) || repeat(' ', 63);
  return next;
  return query
  select '342' || dbo.edi_texto(o.cnpj_emissor, 14) || repeat(' ', 3) || dbo.ocoren_numero_nf(o.numero_nf)
         || o.codigo || to_char(o.momento, 'DDMMYYYY') || to_char(o.momento, 'HH24MI') || '00'
         || dbo.edi_texto(left(o.texto, 70), 70)
         || repeat(' ', 6)
    from pg_temp.ocoren_lote o
   order by o.ordem;
end $$;

-- The standard OCOREN of a shipper (the sixth argument 1: every shipper of its tax-number root)
-- for the period, or of the invoice numero_fat.
create function dbo.stored_oen(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                               dt_fim timestamp, usuario varchar(10), ativar_radical integer,
                               dateformat varchar(10), reservado1 integer, numero_fat integer)
returns table (linha text)
language sql as $$
  select o.linha from dbo.ocoren_linhas($1, $2, $3, $4, $5, coalesce($6, 0) = 1, $9, false) o
$$;

-- The same with the customer's own occurrence codes, as the invoice files of the DHL OTM/FFM
-- customers take it.
create function dbo.stored_oen_dhl(cod_grupoempresa integer, codigo_cnpj_cpf varchar(14), dt_ini timestamp,
                                   dt_fim timestamp, usuario varchar(10), ativar_radical integer,
                                   dateformat varchar(10), reservado1 integer, numero_fat integer)
returns table (linha text)
language sql as $$
  select o.linha from dbo.ocoren_linhas($1, $2, $3, $4, $5, coalesce($6, 0) = 1, $9, true) o
$$;
