-- The cargo-insurance declaration of a period.

-- The chartered routes matching an origin and a destination (city and state); any row means the
-- route is the group's own. Cities compare by the keys of dbo.rota_afretada_chave.
create function dbo.getafretamentogrupo(ds_cidadeorigem varchar, cd_estadoorigem varchar, ds_cidadedestino varchar,
                                        cd_cidadesdestino varchar)
returns setof dbo.rota_afretada
language sql stable as $$
  select r.* from dbo.rota_afretada r
    join dbo.rota_afretada_chave k on k.id = r.id
   where k.estado_origem = $2 and k.cidade_origem = upper(btrim($1))
     and k.estado_destino = $4 and k.cidade_destino = upper(btrim($3))
$$;

-- The NFs to declare for the period, one row per NF and file ('A' air, 'R' road): the NFs of
-- notes issued in the period, not cancelled, of a value other than 0 and whose payer is not
-- insured on its own (cliente_seguro). Road: road documents whose state pair (origin then
-- destination) is one of the seven near routes, the NF not "DECLARA" nor "SNF". Air: notes with
-- a house document, and road documents of any other pair, the NF not "DECLAR" nor "SNF". A note
-- of a near route with a house document is declared in both. `ub` tells a chartered route.
create function dbo.declaracao_seguro_notas(inicio timestamp, fim timestamp)
returns table (arquivo varchar(1), ordem bigint, numero_notafiscal varchar, data_emissao timestamp, rem_estado varchar,
               rem_cidade varchar, dest_cidade varchar, dest_estado varchar, valor_notafiscal numeric,
               cod_grupoempresa integer, numero_nd integer, ub boolean)
language plpgsql stable set jit = off as $$
begin
  return query
  with notas as (
    select n.cod_grupoempresa, n.numero_nd, n.data_emissao, n.rem_estado, n.rem_cidade, n.dest_cidade, n.dest_estado,
           nf.numero_notafiscal, nf.valor_notafiscal, nf.sequencia_notafiscal, btrim(nf.numero_notafiscal) as nf,
           n.ext_cod_house is not null as com_house, n.tipo_nd_ctrc = 'C' as rodoviario,
           coalesce(n.rem_estado, '') || coalesce(n.dest_estado, '') in ('SPMG', 'SPRJ', 'SPPR', 'SPSP', 'MGSP', 'RJSP', 'PRSP')
             as par_proximo,
           k.id is not null as ub
      from dbo.nota_despacho n
      join dbo.nota_despacho_notafiscal nf on nf.cod_grupoempresa = n.cod_grupoempresa and nf.numero_nd = n.numero_nd
      -- The route test of dbo.getafretamentogrupo as a join (the keys are unique).
      left join dbo.rota_afretada_chave k
        on k.estado_origem = n.rem_estado and k.cidade_origem = upper(btrim(n.rem_cidade))
       and k.estado_destino = n.dest_estado and k.cidade_destino = upper(btrim(n.dest_cidade))
     where n.data_emissao between declaracao_seguro_notas.inicio and declaracao_seguro_notas.fim
       and n.status is distinct from 'C'
       and nf.valor_notafiscal <> 0
       and not exists (select 1 from dbo.cliente_seguro s
                        where s.cod_cnpj_cpf = dbo.pagador_nd(n.cif_fob, n.rem_cod_cnpj_cpf, n.dest_cod_cnpj_cpf,
                                                              n.ter_cod_cnpj_cpf))
  ), declaradas as (
    select 'A' as arquivo, * from notas
     where nf not in ('DECLAR', 'SNF') and (com_house or (rodoviario and not par_proximo))
    union all
    select 'R', * from notas
     where nf not in ('DECLARA', 'SNF') and rodoviario and par_proximo
  )
  select d.arquivo::varchar(1),
         row_number() over (partition by d.arquivo order by d.data_emissao, d.cod_grupoempresa, d.numero_nd,
                                                          d.sequencia_notafiscal),
         d.numero_notafiscal, d.data_emissao, d.rem_estado, d.rem_cidade, d.dest_cidade, d.dest_estado,
         d.valor_notafiscal, d.cod_grupoempresa, d.numero_nd, d.ub
    from declaradas d;
end $$;

-- The insurer's declaration line of one NF (69 characters): air "21" and "4001077", road "54" and
-- "4001798"; "001"; the line number in four digits (whole past 9999); "UNICA"; the NF number
-- trimmed, cut to 8 and right-aligned; origin state; "UB" on a chartered route, else the
-- destination state; "ZZZ9999"; the issue date dd/mm/yyyy; the value with thousands "." and
-- decimal "," right-aligned in 18 (rounded half away from zero to two decimals); "N".
create function dbo.linha_declaracao_seguro(aereo boolean, linha bigint, numero_notafiscal varchar,
                                            data_emissao timestamp, rem_estado varchar, dest_estado varchar,
                                            valor_notafiscal numeric, ub boolean)
returns text
language sql stable as $$
  select case when $1 then '214001077' else '544001798' end || '001'
         || lpad($2::text, greatest(4, length($2::text)), '0')
         || 'UNICA' || lpad(left(btrim(coalesce($3, '')), 8), 8)
         || rpad(left(coalesce($5, ''), 2), 2)
         || case when $8 then 'UB' else rpad(left(coalesce($6, ''), 2), 2) end
         || 'ZZZ9999' || coalesce(to_char($4, 'DD/MM/YYYY'), rpad('', 10))
         || format('%18s', translate(to_char(coalesce($7, 0), 'FM999,999,999,999,999,990.00'), ',.', '.,'))
         || 'N'
$$;
