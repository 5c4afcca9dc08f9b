-- The paid-documents invoice import: a client's sheet of paid documents (due date, reference,
-- amount) staged by the screen under its stamp (`tablename`), matched to the client's documents
-- and turned into invoices.

-- A staged date (dd/mm/yyyy, the time after it ignored); null when it is not one.
create function dbo.data_importacao_intelig(texto varchar)
returns timestamp
language plpgsql immutable as $$
begin
  if coalesce(texto, '') !~ '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}' then
    return null;
  end if;
  return to_timestamp(substring(texto from '^[0-9]{1,2}/[0-9]{1,2}/[0-9]{4}'), 'DD/MM/YYYY')::timestamp;
exception when others then
  return null;
end;
$$;

-- A staged amount (decimal comma, no thousands point); null when it is not one.
create function dbo.valor_importacao_intelig(texto varchar)
returns numeric(19,4)
language sql immutable as $$
  select case when coalesce(texto, '') ~ '^-?[0-9]{1,15}(,[0-9]{1,4})?$' then replace(texto, ',', '.')::numeric end
$$;

-- A document of the import as the screen's grids list it.
create type dbo.documento_importacao_intelig as (docto varchar, tipo_doc varchar, nd integer, fatura integer,
  vencto timestamp, status_fat varchar, cnpj_cpf varchar, cliente varchar);

-- Actions (`tipo`), for the client `cnpj_cpf`:
--   "V" matches every valid row (valido 1) to the client's document: the road document (CTRC)
--       of that number whose note the client pays (tipo_doc 1), else the client's dispatch note
--       of that number (tipo_doc 2), the lowest company group first; a matched row gets valido 2
--       and STATUS_FAT "A FATURAR", or the reason it cannot be invoiced: "CANCELADA" (the note),
--       "JÁ FATURADA" (a live invoice holds it, in grupo_fat/fatura), "VALOR DIVERGE" (amount
--       other than the note's freight), "REPETIDO" (a row above took the same note); a row not
--       matched gets "NÃO LOCALIZADO", an invalid one "INVÁLIDO". Answers no rows.
--   "P" the rows to invoice (valido 2, "A FATURAR"); "E" the others, with their reason.
--   "F" one invoice per company group of the notes and due date (the client's first billing
--       bank), through dbo.gera_faturas,
--       all or nothing; answers the invoices with their documents (STATUS_FAT "GERADA"), records
--       them in dbo.fatura_importada_intelig and removes the staged rows. "Nenhum documento a
--       faturar." when there is none.
create function dbo.stored_importa_ctrcs_faturadas_intelig(tipo varchar(1), tablename varchar(50), cnpj_cpf varchar(14))
returns setof dbo.documento_importacao_intelig
language plpgsql as $$
declare
  cliente_cnpj constant varchar := btrim(stored_importa_ctrcs_faturadas_intelig.cnpj_cpf);
  chave constant varchar := btrim(tablename);
  nome_cliente varchar;
  g record;
  linhas integer[];
  posicoes integer[];
  itens integer[];
  numeros integer[];
  gerados integer := 0;
  banco varchar(2);
  quem constant varchar(10) := left(dbo.getusuariosessao(), 10);
begin
  select c.nome into nome_cliente from dbo.cliente c where c.codigo_cnpj_cpf = cliente_cnpj;
  if tipo = 'V' then
    update tempdb.importfaturaintelig s
       set valido = case when m.numero_nd is null then 1 else 2 end,
           grupo_nd = m.cod_grupoempresa, nd = m.numero_nd, tipo_doc = m.tipo,
           cnpj_cpf = case when m.numero_nd is not null then cliente_cnpj end,
           grupo_fat = m.grupo_fat, fatura = m.fatura,
           status_fat = case when m.numero_nd is null then 'NÃO LOCALIZADO'
                             when m.cancelada then 'CANCELADA'
                             when m.fatura is not null then 'JÁ FATURADA'
                             when m.frete is distinct from dbo.valor_importacao_intelig(s.montante) then 'VALOR DIVERGE'
                             when m.repetido then 'REPETIDO'
                             else 'A FATURAR' end
      from (select r.linha, d.*,
                   row_number() over (partition by d.cod_grupoempresa, d.numero_nd order by r.linha) > 1
                     and d.numero_nd is not null as repetido
              from tempdb.importfaturaintelig r
              left join lateral (
                select x.cod_grupoempresa, x.numero_nd, x.tipo, x.cancelada, x.frete, f.cod_grupoempresa as grupo_fat,
                       f.numero_fat as fatura
                  from (select n.cod_grupoempresa, n.numero_nd, 1 as tipo, n.status = 'C' as cancelada,
                               n.valor_tot_frete_nd as frete, n.ext_cod_fatura, n.cod_grupoempresa_fat
                          from dbo.nota_despacho n
                         where n.ext_cod_ctrc = case when r.referencia ~ '^-?[0-9]{1,9}$' then r.referencia::integer end
                           and dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf) = cliente_cnpj
                        union all
                        select n.cod_grupoempresa, n.numero_nd, 2, n.status = 'C', n.valor_tot_frete_nd, n.ext_cod_fatura,
                               n.cod_grupoempresa_fat
                          from dbo.nota_despacho n
                         where n.numero_nd = case when r.referencia ~ '^-?[0-9]{1,9}$' then r.referencia::integer end
                           and dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf, n.ter_cod_cnpj_cpf) = cliente_cnpj
                         order by 3, 1
                         limit 1) x
                  left join dbo.fatura f on f.cod_grupoempresa = x.cod_grupoempresa_fat and f.numero_fat = x.ext_cod_fatura
                                        and f.status_pcbi <> 'C') d on true
             where r.tabela = chave and r.valido = 1) m
     where s.tabela = chave and s.linha = m.linha;
    update tempdb.importfaturaintelig s set status_fat = 'INVÁLIDO'
     where s.tabela = chave and coalesce(s.valido, 0) not in (1, 2);
    return;
  elsif tipo in ('P', 'E') then
    return query
      select s.referencia::varchar, case s.tipo_doc when 1 then 'CTRC' when 2 then 'ND' end::varchar, s.nd, s.fatura,
             dbo.data_importacao_intelig(s.datavenc), s.status_fat::varchar, s.cnpj_cpf::varchar, nome_cliente
        from tempdb.importfaturaintelig s
       where s.tabela = chave
         and ((tipo = 'P') = (s.valido = 2 and s.status_fat = 'A FATURAR'))
       order by s.linha;
    return;
  elsif tipo <> 'F' then
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;

  select b.sig_banco into banco from dbo.cliente_banco_fatura b where b.codigo_cnpj_cpf = cliente_cnpj
   order by b.sig_banco limit 1;
  if banco is null then
    raise exception 'Cliente % sem banco de cobrança cadastrado.', cliente_cnpj;
  end if;
  -- One call per company group of the notes: its invoices, one per due date, in date order.
  for g in
    select s.grupo_nd, array_agg(distinct s.vencimento order by s.vencimento) as vencimentos
      from (select x.grupo_nd, dbo.data_importacao_intelig(x.datavenc) as vencimento from tempdb.importfaturaintelig x
             where x.tabela = chave and x.valido = 2 and x.status_fat = 'A FATURAR') s
     group by s.grupo_nd
     order by 1
  loop
    select array_agg(s.linha order by s.posicao, s.linha), array_agg(s.posicao order by s.posicao, s.linha)
      into linhas, posicoes
      from (select x.linha, d.posicao::integer as posicao
              from tempdb.importfaturaintelig x
              join unnest(g.vencimentos) with ordinality d(vencimento, posicao)
                on d.vencimento = dbo.data_importacao_intelig(x.datavenc)
             where x.tabela = chave and x.valido = 2 and x.status_fat = 'A FATURAR' and x.grupo_nd = g.grupo_nd) s;
    select array_agg(v order by l.ordem, u.o) into itens
      from unnest(linhas, posicoes) with ordinality l(linha, posicao, ordem)
      join tempdb.importfaturaintelig x on x.tabela = chave and x.linha = l.linha
     cross join lateral unnest(array[l.posicao, x.grupo_nd, x.nd]) with ordinality u(v, o);
    numeros := dbo.gera_faturas(g.grupo_nd, 'C', banco, cliente_cnpj, g.vencimentos, itens);
    gerados := gerados + cardinality(numeros);
    insert into dbo.fatura_importada_intelig (tabela, cod_grupoempresa, numero_fat, docto, grupo_nd, nd, data_vencimento, usuario)
    select chave, g.grupo_nd, numeros[l.posicao], x.referencia, x.grupo_nd, x.nd, g.vencimentos[l.posicao], quem
      from unnest(linhas, posicoes) with ordinality l(linha, posicao, ordem)
      join tempdb.importfaturaintelig x on x.tabela = chave and x.linha = l.linha
     order by l.ordem;
  end loop;
  if gerados = 0 then
    raise exception 'Nenhum documento a faturar.';
  end if;
  delete from tempdb.importfaturaintelig s where s.tabela = chave or s.criado < localtimestamp - interval '1 day';
  return query
    select i.docto, null::varchar, i.nd, i.numero_fat, i.data_vencimento, 'GERADA'::varchar, cliente_cnpj, nome_cliente
      from dbo.fatura_importada_intelig i
     where i.tabela = chave
     order by i.data_vencimento, i.cod_grupoempresa, i.id;
end;
$$;

-- The import's two sheets: "A" the documents to import of the staged sheet `tablename`, "T" the
-- documents it invoiced between the two dates (dd/mm/yyyy hh:mi:ss).
create function dbo.stored_planilha_importa_faturas_intelig(tipo varchar, tablename varchar, cnpj_cpf varchar,
  data_ini varchar, data_fin varchar)
returns table ("Documento" varchar, "Tipo" varchar, "ND" integer, "Fatura" integer, "Vencimento" timestamp,
               "Status" varchar, "CNPJ/CPF" varchar, "Cliente" varchar)
language plpgsql as $$
begin
  if tipo = 'A' then
    return query
      select s.referencia::varchar, case s.tipo_doc when 1 then 'CTRC' when 2 then 'ND' end::varchar, s.nd, s.fatura,
             dbo.data_importacao_intelig(s.datavenc), s.status_fat::varchar, s.cnpj_cpf::varchar, left(c.nome, 60)::varchar
        from tempdb.importfaturaintelig s
        left join dbo.cliente c on c.codigo_cnpj_cpf = s.cnpj_cpf
       where s.tabela = btrim(tablename) and s.valido = 2 and s.status_fat = 'A FATURAR'
       order by s.linha;
  elsif tipo = 'T' then
    return query
      select i.docto, null::varchar, i.nd, i.numero_fat, i.data_vencimento, 'GERADA'::varchar, f.cod_cnpj_cpf::varchar,
             left(c.nome, 60)::varchar
        from dbo.fatura_importada_intelig i
        join dbo.fatura f on f.cod_grupoempresa = i.cod_grupoempresa and f.numero_fat = i.numero_fat
        left join dbo.cliente c on c.codigo_cnpj_cpf = f.cod_cnpj_cpf
       where i.tabela = btrim(tablename)
         and i.data_hora between to_timestamp(data_ini, 'DD/MM/YYYY HH24:MI:SS')::timestamp
                             and to_timestamp(data_fin, 'DD/MM/YYYY HH24:MI:SS')::timestamp
       order by i.id;
  else
    raise exception 'Tipo de operação inválido: %', tipo;
  end if;
end;
$$;
