-- The batch runs of dispatch notes: a fresh batch name, the keys of its list, and the NDs of an
-- invoice cost-centre batch.

-- A fresh, random batch name for tempdb.planfrete; the rows of runs older than a day go.
create function dbo.novo_lote_nd()
returns varchar
language plpgsql as $$
begin
  delete from tempdb.planfrete p where p.criado < localtimestamp - interval '1 day';
  return 'planfrete' || to_char(clock_timestamp(), 'YYYYMMDDHH24MISSMS') || '_'
         || replace(gen_random_uuid()::text, '-', '');
end;
$$;

-- Stores the keys of a list under batch `lote` (the second list when `aux`), in the order given:
-- the three arrays run in parallel (company group, ND number, fiscal number). Returns the count.
create function dbo.grava_chaves_lote_nd(lote varchar, aux boolean, grupos integer[], nds integer[], fiscais integer[])
returns integer
language plpgsql as $$
declare
  gravadas integer;
begin
  insert into tempdb.planfrete (lote, aux, cod_grupoempresa, numero_nd, numdocfiscal)
  select grava_chaves_lote_nd.lote, grava_chaves_lote_nd.aux, k.grupo, k.nd, coalesce(k.fiscal, 0)
    from unnest(grupos, nds, fiscais) with ordinality as k (grupo, nd, fiscal, ordem)
   order by k.ordem;
  get diagnostics gravadas = row_count;
  return gravadas;
end;
$$;

-- The NDs of the invoices of cost-centre batch `id_cc`, in the batch's order; `cd_cc`, when
-- given, is the sigla of the invoices' company group.
create function dbo.getfaturasccitem(id_cc integer, cd_cc varchar default null)
returns table (cod_grupoempresa integer, numero_nd integer)
language sql stable as $$
  select fi.cod_grupoempresa, fi.num_nd
    from dbo.fatura_cc_item c
    join dbo.grupoempresa g on g.codigo = c.cod_grupoempresafat
    join dbo.faturaitem fi on fi.cod_grupoempresa_fat = c.cod_grupoempresafat and fi.num_fat = c.numero_fat
   where c.id_faturacc = id_cc
     and coalesce(fi.status, '') <> 'C'
     and (coalesce(cd_cc, '') = '' or upper(g.sigla) = upper(cd_cc))
   order by c.seq, fi.num_nd
$$;

-- The server recalculation of a batch with one fixed service: each ND of the key rows of batch
-- `lote`, in their order, takes service `servico` and is priced by
-- dbo.stored_servico_calcula_nd_ext in a subtransaction of its own. An ND refused comes back as
-- a row with its message and is left as it was; the others stay priced.
create function dbo.recalcula_lote_nd_servico(lote varchar, servico integer)
returns table (cod_grupoempresa integer, numero_nd integer, erro text)
language plpgsql as $$
declare
  k record;
begin
  if to_regclass('pg_temp.recalculoemlote') is null then
    create temp table recalculoemlote as select 1 as campo;
  end if;
  for k in select p.cod_grupoempresa as g, p.numero_nd as n
             from tempdb.planfrete p
            where p.lote = recalcula_lote_nd_servico.lote and not p.aux
            order by p.seq loop
    begin
      update dbo.nota_despacho x
         set acao_web = 'I', tag = '0', tarifa_calc = 'S', preemissao = 'S', ext_id_servico = servico
       where x.cod_grupoempresa = k.g and x.numero_nd = k.n;
      perform dbo.stored_servico_calcula_nd_ext(k.g, k.n);
    exception when others then
      cod_grupoempresa := k.g;
      numero_nd := k.n;
      erro := sqlerrm;
      return next;
    end;
  end loop;
end;
$$;
