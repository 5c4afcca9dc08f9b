-- The prefixes (cd_prefixo, id_prefixo) offered for a service, in the order of their ids: those
-- that list the service and, of the inverse criterion, those that do not list it; of a company
-- group when the service id is 0.
create or replace function dbo.stored_define_prefixo(id_servico integer, cod_grupoempresa integer default null)
returns table (cd_prefixo varchar, id_prefixo integer)
language sql stable as $$
  select p.cd_prefixo, p.id_prefixo
    from dbo.prefixo p
   where (coalesce($1, 0) <> 0
          and p.criterio_inverso <> exists (select 1 from dbo.prefixo_servico s
                                              where s.id_prefixo = p.id_prefixo and s.id_servico = $1))
      or (coalesce($1, 0) = 0 and p.cod_grupoempresa = $2)
   order by p.id_prefixo
$$;

-- Whether the dispatch note of a group and number exists ("SIM"/"NÃO"), with its status and
-- remittance kind; the number is handed back as stored.
create or replace function dbo.stored_fk_nota_despacho(cod_grupoempresa integer, inout numero_nd integer,
                                                       out retorna varchar(3), out retornastatus varchar(1),
                                                       out retornaenvio varchar(1))
language plpgsql stable as $$
declare
  achada dbo.nota_despacho%rowtype;
begin
  select * into achada
    from dbo.nota_despacho n
   where n.cod_grupoempresa = stored_fk_nota_despacho.cod_grupoempresa
     and n.numero_nd = stored_fk_nota_despacho.numero_nd;
  if not found then
    retorna := 'NÃO';
    return;
  end if;
  retorna := 'SIM';
  numero_nd := achada.numero_nd;
  retornastatus := achada.status;
  retornaenvio := achada.envio;
end $$;

-- The notes (group and number) that carry a various document (docto_diversos_item, "E" rows
-- keyed by the group's sigla and the note's number): of that number (letter case aside), of that
-- type (`id_docto`), or both; none when neither is given. PL/pgSQL: the documents' table is made
-- by a later area of the build.
create or replace function dbo.nds_documento_diverso(documento varchar, id_docto integer)
returns table (cod_grupoempresa integer, numero_nd integer)
language plpgsql stable as $$
declare
  numero varchar := nullif(btrim(coalesce(documento, '')), '');
  tipo integer := nullif(nds_documento_diverso.id_docto, 0);
begin
  if numero is null and tipo is null then
    return;
  end if;
  return query
  select g.codigo, i.num_doc::integer
    from dbo.docto_diversos_item i
    join dbo.grupoempresa g on upper(g.sigla) = upper(btrim(i.sig_grupo_emp))
   where i.tp_doc = 'E'
     and case when i.num_doc ~ '^[0-9]{1,10}$' then i.num_doc::bigint <= 2147483647 else false end
     and (numero is null or upper(i.num_docto_div) = upper(numero))
     and (tipo is null or i.id_docto = tipo);
end $$;

-- From which emission date the newest notes hold `quantas` notes whose normalised sender name is
-- like `nome`, judged by counting such names in dbo.amostra_remetente_nd (the newest notes' names),
-- with a margin of a fifth and of three times the count's own spread: the span falls short of
-- `quantas` only very rarely. Within the sample the date is that of the sample's note where the
-- count is reached; past it, the sample's span is stretched at the pace of its notes past its
-- newest tenth (a few notes dated ahead of the rest would quicken it). Null when the sample holds
-- under ten such names and cannot tell. The sample is taken again first once as much time passed
-- after its newest note (`mais_recente` is the newest note's date) as it spans, by the session
-- that gets the lock; the others count in the one there. Volatile: it may take the sample.
create function dbo.inicio_recentes_nome_nd(nome text, quantas integer, mais_recente timestamp)
returns timestamp
language plpgsql volatile as $$
declare
  tamanho constant integer := 20000;
  amostradas integer;
  achadas integer;
  primeira timestamp;
  ultima timestamp;
  precisas numeric;
begin
  for volta in 1 .. 2 loop
    select max(a.posicao) into amostradas from dbo.amostra_remetente_nd a;
    select a.data_emissao into ultima from dbo.amostra_remetente_nd a where a.posicao = 1;
    select a.data_emissao into primeira from dbo.amostra_remetente_nd a where a.posicao = amostradas;
    exit when volta = 2 or (amostradas > 0 and mais_recente - ultima <= ultima - primeira)
              or not pg_try_advisory_xact_lock(hashtextextended('korvelta.amostra_remetente_nd', 0));
    begin
      delete from dbo.amostra_remetente_nd;
      insert into dbo.amostra_remetente_nd (posicao, data_emissao, nome)
      select row_number() over (order by n.data_emissao desc, n.numero_nd desc), n.data_emissao,
             coalesce(dbo.normaliza(n.rem_nome), '')
        from (select x.data_emissao, x.numero_nd, x.rem_nome
                from dbo.nota_despacho x
               where x.data_emissao is not null
               order by x.data_emissao desc nulls last, x.numero_nd desc
               limit tamanho) n;
    exception when read_only_sql_transaction then
      exit;  -- a read-only transaction counts in the sample there
    end;
  end loop;
  select count(*) into achadas from dbo.amostra_remetente_nd a where a.nome like inicio_recentes_nome_nd.nome;
  if achadas < 10 then
    return null;
  end if;
  precisas := ceil(quantas * 1.2 * (1 + 3 / sqrt(achadas::numeric)) * amostradas / achadas);
  if precisas <= amostradas then
    return (select a.data_emissao from dbo.amostra_remetente_nd a where a.posicao = precisas);
  end if;
  return primeira - ((select a.data_emissao from dbo.amostra_remetente_nd a where a.posicao = amostradas / 10 + 1)
                     - primeira) * ((precisas - amostradas) / (amostradas - amostradas / 10));
end $$;

-- The dispatch-note lookup: notes matching every filter given (a null filter matches all), the
-- newest first, at most 500. The sender's name matches from its start, or anywhere with
-- `contem` 1; the value matches the note's total freight; a prefix narrows to the numbers of
-- its series; `doc_div` and `id_docto` find the notes carrying such a various document
-- (dbo.nds_documento_diverso).
--
-- The statement holds only the filters given, so that each search is planned for what it looks
-- for. A name found in many notes (but not in most) is first looked for among the newest notes
-- only: the span that should hold the 500 shown, sized on the names counted in the newest notes'
-- sample (dbo.inicio_recentes_nome_nd) when the name is the only filter, else on twice the
-- planner's estimate of the matches and the notes' dates. When that span has 500 matches, they
-- are the newest 500 of all (every note outside it is older); otherwise every note is searched.
-- A name the sample holds under ten times is searched in every note at once: so few of the
-- newest notes bear it that the span would fall short and the search be made twice (the
-- planner's estimate for such a name swings from one ANALYZE to the next).
-- The search itself takes its arguments by position only (PL/pgSQL would not let them share the
-- names of the result's columns); stored_pesquisa_complexa_nd below gives them their names. Both
-- are volatile only because the estimate is an EXPLAIN, which a stable function may not run:
-- they write nothing.
create or replace function dbo.pesquisa_complexa_nd(integer, integer, integer, varchar, varchar, numeric, varchar,
                                                    integer, integer, integer, integer, integer)
returns table (cod_grupoempresa integer, sigla_grupoempresa varchar, numero_nd integer, data_emissao timestamp,
               hora_emissao varchar, rem_nome varchar, ext_cod_ctrc integer, ext_cod_house varchar)
language plpgsql volatile as $$
declare
  limite constant integer := 500;
  ordem constant text := ' order by n.data_emissao desc nulls last, n.numero_nd desc';
  filtros text := '';
  nome text;
  plano json;
  estimadas numeric;
  notas numeric;
  mais_antiga timestamp;
  mais_recente timestamp;
  inicio timestamp;
  -- The name alone, which the newest notes' sample holds under ten times.
  rara boolean := false;
  grupos integer[];
  numeros integer[];
begin
  if $1 is not null then filtros := filtros || ' and n.cod_grupoempresa = $1'; end if;
  if $2 is not null then filtros := filtros || ' and n.numero_nd = $2'; end if;
  if $3 is not null then filtros := filtros || ' and n.ext_cod_ctrc = $3'; end if;
  if $4 is not null then filtros := filtros || ' and n.ext_cod_house = $4'; end if;
  if $5 is not null then
    nome := case when coalesce($8, 0) = 1 then '%' else '' end || dbo.normaliza($5) || '%';
    filtros := filtros || ' and dbo.normaliza(n.rem_nome) like $13';
  end if;
  if $6 is not null then filtros := filtros || ' and n.valor_tot_frete_nd = $6'; end if;
  if nullif(btrim(coalesce($7, '')), '') is not null or coalesce($12, 0) <> 0 then
    filtros := filtros || ' and (n.cod_grupoempresa, n.numero_nd) in (select d.cod_grupoempresa, d.numero_nd '
                       || 'from dbo.nds_documento_diverso($7, $12) d)';
  end if;
  if coalesce($9, 0) <> 0 then
    filtros := filtros || ' and n.numero_nd between $9::bigint * 100000000 and $9::bigint * 100000000 + 99999999';
  end if;
  if $10 is not null then filtros := filtros || ' and n.nr_formulario = $10'; end if;
  if $11 is not null then filtros := filtros || ' and n.ext_cod_ctrc = $11'; end if;

  if nome is not null then
    execute 'explain (format json) select 1 from dbo.nota_despacho n where true' || filtros into plano
      using $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, nome;
    estimadas := (plano -> 0 -> 'Plan' ->> 'Plan Rows')::numeric;
    select c.reltuples::numeric into notas from pg_class c where c.oid = 'dbo.nota_despacho'::regclass;
    -- A name in more than one note in fifty is found soonest by reading the newest notes in order.
    if estimadas > 4 * limite and estimadas < notas / 50 then
      select min(x.data_emissao), max(x.data_emissao) into mais_antiga, mais_recente from dbo.nota_despacho x;
      if filtros = ' and dbo.normaliza(n.rem_nome) like $13' then
        inicio := dbo.inicio_recentes_nome_nd(nome, limite, mais_recente);
        rara := inicio is null;
      end if;
      if not rara then
        inicio := coalesce(inicio, mais_recente - (mais_recente - mais_antiga) * least(1, 2 * limite / estimadas));
        execute 'select array_agg(s.cod_grupoempresa), array_agg(s.numero_nd) from (select n.cod_grupoempresa, '
                || 'n.numero_nd from dbo.nota_despacho n where true' || filtros || ' and n.data_emissao >= $14'
                || ordem || ' limit ' || limite || ') s'
           into grupos, numeros
          using $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, nome, inicio;
        if cardinality(numeros) >= limite then
          return query
          select n.cod_grupoempresa, g.sigla::varchar, n.numero_nd, n.data_emissao,
                 to_char(n.data_emissao, 'HH24:MI')::varchar, n.rem_nome::varchar, n.ext_cod_ctrc,
                 n.ext_cod_house::varchar
            from unnest(grupos, numeros) with ordinality k (grupo, numero, posicao)
            join dbo.nota_despacho n on n.cod_grupoempresa = k.grupo and n.numero_nd = k.numero
            left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa
           order by k.posicao;
          return;
        end if;
      end if;
    end if;
  end if;
  return query execute
    'select n.cod_grupoempresa, g.sigla::varchar, n.numero_nd, n.data_emissao, '
    || 'to_char(n.data_emissao, ''HH24:MI'')::varchar, n.rem_nome::varchar, n.ext_cod_ctrc, n.ext_cod_house::varchar '
    || 'from dbo.nota_despacho n left join dbo.grupoempresa g on g.codigo = n.cod_grupoempresa where true'
    || filtros || ordem || ' limit ' || limite
    using $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, nome;
end $$;

create or replace function dbo.stored_pesquisa_complexa_nd(
  cod_grupoempresa integer, numero_nd integer, ctr integer, cta varchar, rem_nome varchar,
  vl_nd numeric, doc_div varchar, contem integer, id_prefixo integer,
  nr_formulario integer default null, cte integer default null, id_docto integer default null)
returns table (cod_grupoempresa integer, sigla_grupoempresa varchar, numero_nd integer, data_emissao timestamp,
               hora_emissao varchar, rem_nome varchar, ext_cod_ctrc integer, ext_cod_house varchar)
language sql volatile as $$
  select * from dbo.pesquisa_complexa_nd($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12)
$$;
