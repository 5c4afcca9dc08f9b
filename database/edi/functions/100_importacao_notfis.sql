-- The batch save of the NOTFIS import.

-- The session's staging table of the batch save (and the mark that tells the database procedures
-- an import runs from the desktop program).
create function dbo.prepara_lote_notfis()
returns void
language plpgsql as $$
begin
  create temp table if not exists importaedidesktop (campo integer);
  -- The shared headers staged by column: every column of the note as text, as the import writes
  -- it (a header row of the record procedure without its JSON).
  if to_regclass('pg_temp.notfis_lote_cabecalho') is null then
    execute (select format('create temp table notfis_lote_cabecalho (cabecalho integer primary key, %s)',
                           string_agg(quote_ident(a.attname) || ' text', ', ' order by a.attnum))
               from pg_attribute a
              where a.attrelid = 'dbo.nota_despacho'::regclass and a.attnum > 0 and not a.attisdropped);
  end if;
  -- (Half of each page left free: the batch writes the numbers and the gathering into every row
  -- once, beside the row.)
  create temp table if not exists notfis_lote (ordem integer primary key, cabecalho integer, dados jsonb not null,
    ocupados integer[], numero_enviado integer, grupo_nd integer, numero_nd integer, aviso_dhl text,
    grupo_importacao text, chave_agrupamento text, agrupada boolean not null default false, origem integer)
    with (fillfactor = 50);
  truncate pg_temp.notfis_lote, pg_temp.notfis_lote_cabecalho;
  perform dbo.prepara_agrupamento_notfis();
end $$;
--
-- The import stages its notes in the session table pg_temp.notfis_lote (ordem, dados), one row
-- per NF line; `cabecalho` the number of a row of pg_temp.notfis_lote_cabecalho (cabecalho and
-- the note's columns, each as text; a column not given is null) holding the header the notes of a
-- recipient group share, or null; `dados` a JSON object:
--   nd         the header row by column name, as the note's record procedure takes it, over the
--              group's keys (a key of its own wins)
--   inf        the informed weights and document number (peso_real_inf, peso_cubado_inf,
--              nr_docto_inf), the procedure's in-out parameters
--   nf         the NF row (numero, data, valor, serie, cd_danfe, qt_volumes, nr_doctovol), or
--              absent for a note made without an NF
--   pedidos    the customer orders of the note ([{numero, data, valor}], numbered 1, 2, ... in
--              their order), or absent
--   cubagem    the cubage row of the NF (sequencia, peso_real, comprimento, altura, largura,
--              qtde_volume, padrao, tot_peso_cubado, total_qtde_cub) or null
--   documentos the related document numbers of the group (kind 25)
--   dhl        {"modo": "OTM", ...keys} or {"modo": "TMS", ...transport document data} or null;
--              "primeira" false for a TMS row that is not the first NF of its note
--   agrupamento the NF's grouping hints {"grupo", "serie", "cte"}, or absent when none applies
--              (database/edi/functions/090_agrupamento_notfis.sql): an NF they gather with an
--              earlier one of its group goes on that one's note, which already has the group's
--              related documents and manifest link
--
-- Each note is saved in its own subtransaction: header in file-import mode "F", its NF, its cubage,
-- its related documents, the DHL data, the staged manifest link and the completion mark. A note
-- the header refuses leaves nothing; the failure of its NF undoes the whole note and stops the
-- batch (the file ends there, the notes before it stay).
--
-- Numbering: a typed number first passes over the "pula" numbers of the row (numbers a file
-- spent on blocks that made no note); a number other than 0 is checked before each note; a taken one is answered in
-- `ocupados` and the next is tried. After a saved note the series goes on from the number the
-- procedure gave it; after a refused one from the number tried (0 stays 0). An NF that joins a
-- note uses no number: the next note gets the number it was sent with.
--
-- Answers one row per note tried: the numbers found taken, the number sent, the key saved (null
-- when refused), the refusal, the error that stopped the batch, the DHL step's remark, and whether
-- the NF joined a note made for an earlier NF of its group.
--
-- A batch is first saved whole: numbers as above, every header in one insert (dbo.sql_cabecalhos_lote_notfis),
-- then the NFs, cubage rows, documents and manifest links of all its notes. Anything that does not
-- go through (a refused header, a number another session took meanwhile, a failing row) undoes
-- that attempt, and the batch is saved again note by note, which answers each note as it stands.

-- The statement that makes the header of each staged note that makes a note, in their order,
-- and tells whether a text is too long for its column. A header is its group's staged columns,
-- the note's own keys over them (`chaves`: those any note of the batch gives), the number it
-- goes out with and what the note's record procedure sets for a note made in file-import mode
-- (its in-out columns). Each value is read as the record procedure reads its row's JSON, but
-- that a longer text is cut where the procedure refuses it (unless the excess is blanks): the
-- caller refuses the batch when the statement tells one.
create function dbo.sql_cabecalhos_lote_notfis(chaves text[])
returns text
language sql stable as $$
  with colunas as (
    select a.attnum, format_type(a.atttypid, a.atttypmod) as tipo,
           case when a.atttypid in ('varchar'::regtype, 'bpchar'::regtype) and a.atttypmod > 4 then a.atttypmod - 4
           end as limite,
           case a.attname
             when 'numero_nd' then 'l.numero_nd::text'
             when 'id_prefixo' then 'null'
             when 'qt_volumes_inf' then 'null'
             when 'total_frete_inf' then 'null'
             when 'tp_produto_perigoso' then quote_literal('false')
             when 'embalagem_calc' then quote_literal('N')
             when 'embalagem_valor' then quote_literal('0')
             when 'acao_web' then quote_literal('N')
             when 'nr_docto_inf' then format('l.dados->%L->>%L', 'inf', a.attname)
             when 'peso_real_inf' then format('l.dados->%L->>%L', 'inf', a.attname)
             when 'peso_cubado_inf' then format('l.dados->%L->>%L', 'inf', a.attname)
             else case when a.attname = any(chaves)
                       then format('case when l.dados->%1$L ? %2$L then l.dados->%1$L->>%2$L else h.%3$I end',
                                   'nd', a.attname, a.attname)
                       else format('h.%I', a.attname) end
           end as texto
      from pg_attribute a
     where a.attrelid = 'dbo.nota_despacho'::regclass and a.attnum > 0 and not a.attisdropped)
  select format('select coalesce(array_agg(row(%s)::dbo.nota_despacho order by l.ordem), %L), coalesce(bool_or(%s), false) '
                'from pg_temp.notfis_lote l left join pg_temp.notfis_lote_cabecalho h on h.cabecalho = l.cabecalho '
                'where not l.agrupada',
                string_agg(format('(%s)::%s', c.texto, c.tipo), ', ' order by c.attnum), '{}',
                coalesce(string_agg(format('length(rtrim(%s, %L)) > %s', c.texto, ' ', c.limite), ' or ' order by c.attnum)
                           filter (where c.limite is not null), 'false'))
    from colunas c
$$;

-- The NF row of a saved note, through the NF record procedure.
create function dbo.notfis_grava_nf(grupo_nd integer, numero_nd integer, nf jsonb)
returns void
language sql as $$
  select from dbo.stored_iae_nota_despacho_notafiscal(
    'I', $1, $2, null, ($3->>'numero')::varchar(9), ($3->>'data')::date, ($3->>'valor')::numeric(19,4),
    ($3->>'serie')::varchar(3), null, null, nullif($3->>'cd_danfe', '')::varchar(44), null, null,
    ($3->>'qt_volumes')::integer, nullif($3->>'nr_doctovol', '')::varchar(25))
$$;

-- The NF row of a note of the batch, as the batch's NF insert takes it (the same values as above).
create function dbo.notfis_nf(grupo_nd integer, numero_nd integer, nf jsonb)
returns dbo.nota_despacho_notafiscal
-- (A single expression, so that a statement over many NFs takes it in place of a call per NF;
-- stable as the date's reading is.)
language sql stable as $$
  select row($1, $2,
             null,  -- sequencia_notafiscal: the next of its note
             ($3->>'numero')::varchar(9), ($3->>'data')::date, ($3->>'valor')::numeric(19,4),
             ($3->>'serie')::varchar(3), null, null, nullif($3->>'cd_danfe', '')::varchar(44), null, null,
             ($3->>'qt_volumes')::integer, nullif($3->>'nr_doctovol', '')::varchar(25))::dbo.nota_despacho_notafiscal
$$;

-- A staged order's value; a negative one stops the note as the order's record procedure does.
create function dbo.valor_pedido_notfis(pedido jsonb)
returns numeric(19,4)
language plpgsql immutable as $$
begin
  if (pedido->>'valor')::numeric(19,4) < 0 then
    raise exception 'O valor do pedido % não pode ser negativo.', pedido->>'numero';
  end if;
  return (pedido->>'valor')::numeric(19,4);
end $$;

-- The cubage row of a saved note, through the cubage record procedure.
create function dbo.notfis_grava_cubagem(grupo_nd integer, numero_nd integer, cubagem jsonb)
returns void
language sql as $$
  select from dbo.stored_iae_nota_despacho_cubagem(
    'I', $1, $2, ($3->>'sequencia')::integer, null, ($3->>'peso_real')::numeric(19,4),
    ($3->>'comprimento')::integer, ($3->>'altura')::integer, ($3->>'largura')::integer,
    ($3->>'qtde_volume')::integer, $3->>'padrao', ($3->>'tot_peso_cubado')::numeric(19,4),
    ($3->>'total_qtde_cub')::numeric(19,4))
$$;

-- The cubage row of a note of the batch, as the batch's cubage insert takes it (the same values as above).
create function dbo.notfis_cubagem(grupo_nd integer, numero_nd integer, cubagem jsonb)
returns dbo.nota_despacho_cubagem
language plpgsql immutable as $$
declare
  linha dbo.nota_despacho_cubagem;
begin
  linha.cod_grupoempresa := grupo_nd;
  linha.numero_nd := numero_nd;
  linha.sequencia_cubagem := (cubagem->>'sequencia')::integer;
  linha.peso_real := (cubagem->>'peso_real')::numeric(19,4);
  linha.comprimento := (cubagem->>'comprimento')::integer;
  linha.altura := (cubagem->>'altura')::integer;
  linha.largura := (cubagem->>'largura')::integer;
  linha.qtde_volume := (cubagem->>'qtde_volume')::integer;
  linha.padrao_cubagem := cubagem->>'padrao';
  linha.tot_peso_cubado := (cubagem->>'tot_peso_cubado')::numeric(19,4);
  linha.total_qtde_cub := (cubagem->>'total_qtde_cub')::numeric(19,4);
  return linha;
end $$;

-- The DHL step of a saved note: its remark, or null.
create function dbo.notfis_dhl(grupo_nd integer, numero_nd integer, dhl jsonb)
returns text
language plpgsql as $$
declare
  msg_dhl varchar(255);
begin
  if dhl is null or jsonb_typeof(dhl) <> 'object' then
    return null;
  end if;
  if dhl->>'modo' = 'OTM' then
    perform dbo.stored_dhl_otm_313(grupo_nd, numero_nd, dhl->>'nf', dhl->>'order_release_id', dhl->>'buy_shipment',
                                   dhl->>'chave_acesso', dhl->>'protocolo_nfe', dhl->>'chave_acesso_cte');
    return null;
  end if;
  select d.ret_msg into msg_dhl
    from dbo.stored_importa_dados_adicionais_dhl(grupo_nd, numero_nd, dhl->>'cnpj_expedidor', dhl->>'rem_cod_cnpj_cpf',
           dhl->>'dest_cod_cnpj_cpf', (dhl->>'peso_real')::numeric, (dhl->>'peso_cubado')::numeric,
           dhl->>'observacao', dhl->>'nf', (dhl->>'valor_nf')::numeric, (dhl->>'valor_frete')::numeric,
           coalesce((dhl->>'primeira')::boolean, true)) d;
  return case when coalesce(btrim(msg_dhl), '') <> '' then 'DHL_TMS_313: ' || msg_dhl end;
exception when others then
  return case when dhl->>'modo' = 'OTM' then 'DHL_OTM_313: ' else 'DHL_TMS_313: ' end || sqlerrm;
end $$;

-- The whole-batch save above; false (and nothing of it written) when the batch must go note by note.
create function dbo.grava_lote_notfis_inteiro(numero_inicial integer, grupo integer, sigla varchar(3),
  sessao_rol varchar(20), grupo_rol integer, numero_rol integer)
returns boolean
language plpgsql
-- Statements over a batch are small; compiling them would cost more than it saves.
set jit = off as $$
declare
  numero integer := coalesce(numero_inicial, 0);
  serie boolean := coalesce(numero_inicial, 0) = 0;
  taken integer[];
  n integer;
  atual integer;
  -- The staged rows in their order, what their gathering found and what the numbering gives
  -- them (written into the rows together, in one statement).
  ordens integer[];
  grupos_importacao text[];
  chaves_agrupamento text[];
  agrupadas boolean[];
  origens integer[];
  grupos_lembrados integer[];
  numeros_lembrados integer[];
  pulas integer[];
  grupos_cabecalho integer[];
  numeros_serie integer[] := '{}';
  numeros_grupo integer[];
  enviados integer[] := '{}';
  ocupados_texto text[] := '{}';
  grupos_nd integer[] := '{}';
  numeros_nd integer[] := '{}';
  numero_da_ordem integer[] := '{}';
  grupo_da_ordem integer[] := '{}';
  lote record;
  novas boolean;
  ocupadas integer[];
  k integer;
  fim bigint;
  restantes integer;
  cabecalhos dbo.nota_despacho[];
  longo boolean;
  recusa text;
begin
  -- The NFs the grouping hints gather: each joins the note remembered for its group and key, or
  -- the one the first NF of its key in this batch makes.
  -- (One reading of the staged rows; the arrays aggregated in the order the rows are read.)
  select coalesce(array_agg(x.ordem), '{}'), array_agg(x.grupo), array_agg(x.chave), array_agg(x.agrupada),
         array_agg(x.origem), array_agg(x.grupo_nd), array_agg(x.numero_nd), array_agg(x.pula), array_agg(x.grupo_cabecalho)
    into ordens, grupos_importacao, chaves_agrupamento, agrupadas, origens, grupos_lembrados, numeros_lembrados, pulas,
         grupos_cabecalho
    from (select j.ordem, j.grupo, j.chave, coalesce(a.numero_nd is not null or j.ordem > j.primeira, false) as agrupada,
                 case when a.numero_nd is null and j.ordem > j.primeira then j.primeira end as origem,
                 a.cod_grupoempresa as grupo_nd, a.numero_nd, j.pula, j.grupo_cabecalho
            from (select c.*, case when c.chave is not null then min(c.ordem) over (partition by c.grupo, c.chave) end as primeira
                    from (select l.ordem, g.agrupamento->>'grupo' as grupo,
                                 dbo.chave_agrupamento_notfis((g.agrupamento->>'serie')::boolean, l.dados->'nf'->>'serie',
                                                              g.agrupamento->>'cte') as chave,
                                 coalesce((l.dados->>'pula')::integer, 0) as pula,
                                 (l.dados->'nd'->>'cod_grupoempresa')::integer as grupo_cabecalho
                            from pg_temp.notfis_lote l
                           cross join lateral (select case when jsonb_typeof(l.dados->'agrupamento') = 'object'
                                                           then l.dados->'agrupamento' end as agrupamento) g) c) j
            left join pg_temp.importaedi_nd_agrupada a on a.grupo = j.grupo and a.chave = j.chave
           order by j.ordem) x;
  n := cardinality(ordens);

  if serie then
    -- The series of each group, one block for all its notes, in their order.
    for lote in select u.grupo_nd, count(*)::integer as quantos
                  from unnest(grupos_cabecalho, agrupadas) u(grupo_nd, agrupada)
                 where not u.agrupada group by 1 loop
      numeros_grupo := array(select p.numero from dbo.proximos_numeros_nd(lote.grupo_nd, lote.quantos) p(numero)
                              order by p.numero);
      k := 1;
      for i in 1 .. n loop
        if not agrupadas[i] and grupos_cabecalho[i] = lote.grupo_nd then
          numeros_serie[i] := numeros_grupo[k];
          k := k + 1;
        end if;
      end loop;
    end loop;
  else
    -- From the typed number on, each note on the next number not taken. The group's numbers
    -- taken ahead are read a window at a time (one for the whole batch unless it meets a run of
    -- taken numbers longer than the window's margin).
    restantes := (select count(*) from unnest(agrupadas) a where not a);
    fim := numero::bigint - 1;
  end if;
  -- An NF that joins the note an earlier NF of this batch makes takes that note's key on the way
  -- (the earlier one is numbered first); one that joins a remembered note takes that note's key.
  for i in 1 .. n loop
    taken := '{}';
    if not agrupadas[i] then
      if serie then
        atual := numeros_serie[i];
      else
        numero := numero + pulas[i];
        loop
          if numero > fim then
            fim := numero::bigint + restantes + 1000;
            ocupadas := array(select d.numero_nd from dbo.nota_despacho d
                               where d.cod_grupoempresa = grava_lote_notfis_inteiro.grupo
                                 and d.numero_nd between numero and least(fim, 2147483647) order by d.numero_nd);
            k := 1;
          end if;
          while k <= cardinality(ocupadas) and ocupadas[k] < numero loop
            k := k + 1;
          end loop;
          exit when k > cardinality(ocupadas) or ocupadas[k] <> numero;
          taken := taken || numero;
          numero := numero + 1;
        end loop;
        restantes := restantes - 1;
        atual := numero;
      end if;
      numero_da_ordem[ordens[i]] := atual;
      grupo_da_ordem[ordens[i]] := grupos_cabecalho[i];
    end if;
    enviados := enviados || numero;
    ocupados_texto := ocupados_texto || taken::text;
    grupos_nd := grupos_nd || case when origens[i] is not null then grupo_da_ordem[origens[i]]
                                   when not agrupadas[i] then grupos_cabecalho[i]
                                   else grupos_lembrados[i] end;
    numeros_nd := numeros_nd || case when origens[i] is not null then numero_da_ordem[origens[i]]
                                     when not agrupadas[i] then atual
                                     else numeros_lembrados[i] end;
    if not agrupadas[i] and not serie then
      numero := numero + 1;
    end if;
  end loop;
  -- (One statement: every rewrite of the staged rows costs as much as the rows are long.)
  update pg_temp.notfis_lote l
     set grupo_importacao = u.grupo_importacao, chave_agrupamento = u.chave, agrupada = u.agrupada,
         origem = u.origem, ocupados = u.ocupados::integer[], numero_enviado = u.enviado, grupo_nd = u.grupo_nd,
         numero_nd = u.numero_nd
    from unnest(ordens, grupos_importacao, chaves_agrupamento, agrupadas, origens, ocupados_texto, enviados, grupos_nd, numeros_nd)
         u(ordem, grupo_importacao, chave, agrupada, origem, ocupados, enviado, grupo_nd, numero_nd)
   where l.ordem = u.ordem;
  insert into pg_temp.importaedi_nd_agrupada
  select l.grupo_importacao, l.chave_agrupamento, l.grupo_nd, l.numero_nd from pg_temp.notfis_lote l
   where l.chave_agrupamento is not null and not l.agrupada;

  -- Each note's header (dbo.sql_cabecalhos_lote_notfis), checked and completed as the record procedure checks and completes a new note, and marked complete: the
  -- batch writes it together with its rows, so no one ever sees it without them. A header the
  -- procedure would refuse sends the batch note by note, where each note is answered as it stands.
  execute dbo.sql_cabecalhos_lote_notfis(array(select distinct k.chave from pg_temp.notfis_lote l
                                                 cross join lateral jsonb_object_keys(l.dados->'nd') k(chave)
                                                 where not l.agrupada))
     into cabecalhos, longo;
  -- (Raised, so that the attempt leaves nothing behind: the numbers, the gathered notes and the
  -- marks of the staged rows.)
  if longo then
    raise exception 'Um texto de uma ND é maior que o seu campo.';
  end if;
  recusa := (select r.recusa from dbo.recusas_notas_despacho('I', cabecalhos) r order by r.posicao limit 1);
  if recusa is not null then
    raise exception '%', recusa;
  end if;
  -- (The completed row is written column by column, the completion mark and the expected
  -- delivery put in on the way.)
  execute format('insert into dbo.nota_despacho select %s from dbo.completa_notas_despacho($1) v',
    (select string_agg(case a.attname when 'status_transacao' then quote_literal('OK')
                                      when 'data_prevista_entrega' then 'coalesce(v.data_prevista_entrega, localtimestamp(0))'
                                      else 'v.' || quote_ident(a.attname) end, ', ' order by a.attnum)
       from pg_attribute a
      where a.attrelid = 'dbo.nota_despacho'::regclass and a.attnum > 0 and not a.attisdropped))
    using cabecalhos;

  -- Only the notes of an earlier batch (joined by an NF of this one) are seen by other sessions.
  novas := not exists (select 1 from pg_temp.notfis_lote l where l.agrupada and l.origem is null);
  perform dbo.insere_notas_fiscais_nd(array(select dbo.notfis_nf(l.grupo_nd, l.numero_nd, l.dados->'nf')
                                               from pg_temp.notfis_lote l
                                              where jsonb_typeof(l.dados->'nf') = 'object' order by l.ordem), novas);
  insert into dbo.nota_despacho_pedido (cod_grupoempresa, numero_nd, sequencia_pedido, nr_pedido, data_pedido,
                                        valor_pedido)
  select l.grupo_nd, l.numero_nd, p.n::integer, btrim(p.pedido->>'numero'), (p.pedido->>'data')::date,
         dbo.valor_pedido_notfis(p.pedido)
    from pg_temp.notfis_lote l
   cross join lateral jsonb_array_elements(coalesce(l.dados->'pedidos', '[]')) with ordinality p(pedido, n)
   where not l.agrupada;
  -- The DHL data: the transport-document rows of every note in one statement (the notes were just
  -- written, so each exists); a row without a transport document is told; OTM rows one by one.
  update pg_temp.notfis_lote l set aviso_dhl = 'DHL_TMS_313: Conhecimento DHL não informado.'
   where jsonb_typeof(l.dados->'dhl') = 'object' and coalesce(l.dados->'dhl'->>'modo', '') <> 'OTM'
     and btrim(coalesce(l.dados->'dhl'->>'observacao', '')) = '';
  perform dbo.grava_dados_adicionais_dhl(array(
            select row(l.grupo_nd, l.numero_nd, (d->>'nf')::varchar(9), (d->>'cnpj_expedidor')::varchar(14),
                       (d->>'rem_cod_cnpj_cpf')::varchar(14), (d->>'dest_cod_cnpj_cpf')::varchar(14),
                       (d->>'peso_real')::numeric, (d->>'peso_cubado')::numeric, (d->>'observacao')::varchar(1000),
                       (d->>'valor_nf')::numeric, (d->>'valor_frete')::numeric)::dbo.nd_dhl_dados_adicionais
              from pg_temp.notfis_lote l cross join lateral (select l.dados->'dhl' as d) x
             where jsonb_typeof(d) = 'object' and coalesce(d->>'modo', '') <> 'OTM'
               and btrim(coalesce(d->>'observacao', '')) <> ''
             order by l.ordem));
  update pg_temp.notfis_lote l set aviso_dhl = dbo.notfis_dhl(l.grupo_nd, l.numero_nd, l.dados->'dhl')
   where jsonb_typeof(l.dados->'dhl') = 'object' and l.dados->'dhl'->>'modo' = 'OTM';
  perform dbo.insere_cubagens_nd(array(select dbo.notfis_cubagem(l.grupo_nd, l.numero_nd, l.dados->'cubagem')
                                          from pg_temp.notfis_lote l
                                         where jsonb_typeof(l.dados->'cubagem') = 'object' order by l.ordem), novas);
  perform dbo.insere_doctos_diversos_itens(coalesce(jsonb_agg(jsonb_build_object(
            'id_docto', 25, 'num_docto_div', left(d.documento, 20), 'tp_doc', 'E', 'sig_grupo_emp', sigla,
            'num_doc', l.numero_nd::text) order by l.ordem), '[]'))
     from pg_temp.notfis_lote l
    cross join lateral jsonb_array_elements_text(coalesce(l.dados->'documentos', '[]')) d(documento)
    where btrim(d.documento) <> '' and not l.agrupada;
  if sessao_rol is not null and numero_rol is not null then
    perform dbo.stored_gravar_edi_importacao_nd_rol(sessao_rol, grupo_rol, numero_rol, l.grupo_nd, l.numero_nd)
       from pg_temp.notfis_lote l where not l.agrupada;
  end if;
  return true;
exception when others then
  return false;
end $$;

-- The batch saved note by note through the record procedures, each note answered as it stands
-- (what the whole-batch save falls back to). A session that sets korvelta.notfis_por_nota to
-- "on" saves every batch this way: both ways make the same notes.
create function dbo.grava_lote_notfis(numero_inicial integer, grupo integer, sigla varchar(3),
  sessao_rol varchar(20), grupo_rol integer, numero_rol integer)
returns table (ordem integer, ocupados integer[], numero_enviado integer, grupo_nd integer,
               numero_nd integer, recusa text, erro text, aviso_dhl text, agrupada boolean)
language plpgsql set jit = off as $$
begin
  if coalesce(current_setting('korvelta.notfis_por_nota', true), '') <> 'on'
     and dbo.grava_lote_notfis_inteiro(numero_inicial, grupo, sigla, sessao_rol, grupo_rol, numero_rol) then
    return query select l.ordem, l.ocupados, l.numero_enviado, l.grupo_nd, l.numero_nd, null::text, null::text,
                        l.aviso_dhl, l.agrupada
                   from pg_temp.notfis_lote l order by l.ordem;
    return;
  end if;
  return query select * from dbo.grava_lote_notfis_por_nota(numero_inicial, grupo, sigla, sessao_rol, grupo_rol,
                                                            numero_rol);
end $$;

create function dbo.grava_lote_notfis_por_nota(numero_inicial integer, grupo integer, sigla varchar(3),
  sessao_rol varchar(20), grupo_rol integer, numero_rol integer)
returns table (ordem integer, ocupados integer[], numero_enviado integer, grupo_nd integer,
               numero_nd integer, recusa text, erro text, aviso_dhl text, agrupada boolean)
language plpgsql set jit = off as $$
declare
  item record;
  numero integer := coalesce(numero_inicial, 0);
  r record;
  dados jsonb;
  documento text;
  cabecalho jsonb;
begin
  for item in select l.ordem, l.dados, coalesce(jsonb_strip_nulls(to_jsonb(h)) - 'cabecalho', '{}') || (l.dados->'nd') as nd
                 from pg_temp.notfis_lote l
                 left join pg_temp.notfis_lote_cabecalho h on h.cabecalho = l.cabecalho
                order by l.ordem loop
    dados := item.dados;
    ordem := item.ordem;
    ocupados := '{}';
    grupo_nd := null;
    numero_nd := null;
    recusa := null;
    erro := null;
    aviso_dhl := null;
    agrupada := false;
    cabecalho := item.nd || jsonb_build_object('numero_nd', numero);
    if jsonb_typeof(dados->'agrupamento') = 'object' then
      perform dbo.marca_agrupamento_notfis(dados->'agrupamento', (dados->'nf'->>'serie')::varchar(3));
      cabecalho := cabecalho || jsonb_build_object('grupo_importacao', dados->'agrupamento'->>'grupo');
      agrupada := (select a.numero_nd from dbo.nd_agrupada_notfis(dados->'agrupamento'->>'grupo',
                                                                  dbo.chave_agrupamento_notfis_sessao()) a) is not null;
    end if;
    if numero <> 0 and not agrupada then
      numero := numero + coalesce((dados->>'pula')::integer, 0);
      while exists (select 1 from dbo.nota_despacho n
                     where n.cod_grupoempresa = grava_lote_notfis_por_nota.grupo and n.numero_nd = numero) loop
        ocupados := ocupados || numero;
        numero := numero + 1;
      end loop;
      cabecalho := cabecalho || jsonb_build_object('numero_nd', numero);
    end if;
    numero_enviado := numero;
    begin
      select s.retornagrupo, s.retornanumero_nd, s.ret_msg into r
        from dbo.stored_iae_nota_despacho(tipo => 'F',
               linha => cabecalho,
               acao_web => 'N',
               nr_docto_inf => (dados->'inf'->>'nr_docto_inf')::varchar(25),
               peso_real_inf => (dados->'inf'->>'peso_real_inf')::double precision,
               peso_cubado_inf => (dados->'inf'->>'peso_cubado_inf')::double precision) s;
      if coalesce(btrim(r.ret_msg), '') <> '' then
        recusa := r.ret_msg;
      else
        grupo_nd := r.retornagrupo;
        numero_nd := r.retornanumero_nd;
        if jsonb_typeof(dados->'nf') = 'object' then
          perform dbo.notfis_grava_nf(grupo_nd, numero_nd, dados->'nf');
        end if;
        perform dbo.stored_iae_nota_despacho_pedido('I', grupo_nd, numero_nd, p.n::integer, p.pedido->>'numero',
                                                    (p.pedido->>'data')::date, (p.pedido->>'valor')::numeric(19,4))
           from jsonb_array_elements(coalesce(dados->'pedidos', '[]')) with ordinality p(pedido, n)
          where not agrupada;
        aviso_dhl := dbo.notfis_dhl(grupo_nd, numero_nd, dados->'dhl');
        -- A cubage row that cannot be written leaves the note without it, as a document that
        -- cannot be written leaves it without that document.
        if jsonb_typeof(dados->'cubagem') = 'object' then
          begin
            perform dbo.notfis_grava_cubagem(grupo_nd, numero_nd, dados->'cubagem');
          exception when others then
            null;
          end;
        end if;
        for documento in select jsonb_array_elements_text(coalesce(dados->'documentos', '[]')) where not agrupada loop
          if btrim(documento) <> '' then
            begin
              perform dbo.stored_iae_docto_diversos_item('I', 25, 0, documento::varchar(20), 'E', sigla,
                                                         numero_nd::varchar(20));
            exception when others then
              null;
            end;
          end if;
        end loop;
        if sessao_rol is not null and numero_rol is not null and not agrupada then
          perform dbo.stored_gravar_edi_importacao_nd_rol(sessao_rol, grupo_rol, numero_rol, grupo_nd, numero_nd);
        end if;
        perform dbo.stored_iae_nota_despacho_transacao(grupo_nd, numero_nd, 'OK');
      end if;
    exception when others then
      -- The NF (or the completion) failed: nothing of this note stays and the batch stops.
      grupo_nd := null;
      numero_nd := null;
      erro := sqlerrm;
      return next;
      return;
    end;
    return next;
    if agrupada then
      null;  -- the number sent was not used
    elsif numero_nd is not null then
      numero := numero_nd + 1;
    elsif numero <> 0 then
      numero := numero + 1;
    end if;
  end loop;
end $$;

-- The notes staged for manifests under a session put on them (dbo.stored_incluir_nd_romaneio),
-- each answered with its refusal (empty when it went on; an error of one note is its refusal and
-- leaves the others alone); then the session's staging is emptied.
create function dbo.inclui_notas_romaneio_sessao(sessao varchar(20))
returns table (cod_grp_emp_origem integer, numero_seq integer, cod_grupoempresa integer, numero_nd integer,
               ret_msg varchar)
language plpgsql as $$
declare
  staged record;
begin
  for staged in select e.cod_grp_emp_origem as grupo_rol, e.numero_seq as numero_rol, e.cod_grupoempresa as grupo,
                       e.numero_nd as numero
                  from dbo.edi_importacao_nd_rol e where e.session = sessao
                 order by e.cod_grp_emp_origem, e.numero_seq, e.cod_grupoempresa, e.numero_nd loop
    cod_grp_emp_origem := staged.grupo_rol;
    numero_seq := staged.numero_rol;
    cod_grupoempresa := staged.grupo;
    numero_nd := staged.numero;
    begin
      select coalesce(r.ret_msg, '') into ret_msg
        from dbo.stored_incluir_nd_romaneio(staged.grupo_rol, staged.numero_rol, staged.grupo, staged.numero) r;
    exception when others then
      ret_msg := sqlerrm;
    end;
    return next;
  end loop;
  perform dbo.stored_excluir_edi_importacao_nd_rol(sessao);
end $$;
