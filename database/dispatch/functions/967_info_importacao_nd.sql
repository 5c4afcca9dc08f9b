-- What the EDI and NF-e imports left for a dispatch note, as the note's screen shows it on its
-- observation pages: a text (at most 255 characters) and the weights and volumes the import
-- informed. The EDI and NF-e tables belong to their own areas (built after this one), hence
-- PL/pgSQL.

-- A weight as the screen writes it: three decimals, decimal comma.
create function dbo.texto_peso_info_nd(peso double precision)
returns text
language sql immutable as $$
  select replace(to_char(round(peso::numeric, 3), 'FM999999990.000'), '.', ',')
$$;

-- The EDI data of a note: the weights, volumes and document number the NOTFIS import informed on
-- its header, and the DHL data of its NFs (planning identifiers and the customer's remarks).
-- With `tp_reimportar` the informed weights are taken again from the DHL transport-document data
-- of the note's NFs and its volumes from its NF rows; a note without such data keeps what it has.
-- An unknown note answers an empty text.
create function dbo.stored_define_info_edi(grp integer, nd integer, tp_reimportar boolean,
                                           out ret_msg varchar(255), out peso_real_inf double precision,
                                           out peso_cubado_inf double precision, out qt_volumes_inf integer)
language plpgsql as $$
declare
  nota record;
  linhas text[] := '{}';
  reimportada boolean := false;
begin
  ret_msg := '';
  if coalesce(tp_reimportar, false) and exists (select 1 from dbo.nd_dhl_dados_adicionais d
                                                 where d.cod_grupoempresa = grp and d.numero_nd = nd) then
    update dbo.nota_despacho n
       set peso_real_inf = d.peso_real, peso_cubado_inf = d.peso_cubado,
           qt_volumes_inf = coalesce((select sum(f.qt_volumes) from dbo.nota_despacho_notafiscal f
                                       where f.cod_grupoempresa = grp and f.numero_nd = nd), n.qt_volumes_inf)
      from (select sum(a.quant_tot_pesoreal)::double precision as peso_real,
                   sum(a.quant_tot_pesocubado)::double precision as peso_cubado
              from dbo.nd_dhl_dados_adicionais a
             where a.cod_grupoempresa = grp and a.numero_nd = nd) d
     where n.cod_grupoempresa = grp and n.numero_nd = nd;
    reimportada := found;
  end if;

  select n.peso_real_inf, n.peso_cubado_inf, n.qt_volumes_inf, n.nr_docto_inf into nota
    from dbo.nota_despacho n
   where n.cod_grupoempresa = grp and n.numero_nd = nd;
  if not found then
    return;
  end if;
  peso_real_inf := nota.peso_real_inf;
  peso_cubado_inf := nota.peso_cubado_inf;
  qt_volumes_inf := nota.qt_volumes_inf;

  if reimportada then
    linhas := linhas || 'Dados de EDI reimportados.'::text;
  end if;
  if nullif(btrim(nota.nr_docto_inf), '') is not null then
    linhas := linhas || ('Docto. Inf.: ' || btrim(nota.nr_docto_inf));
  end if;
  if nota.peso_real_inf is not null or nota.peso_cubado_inf is not null then
    linhas := linhas || ('Peso Real Inf.: ' || coalesce(dbo.texto_peso_info_nd(nota.peso_real_inf), '-') ||
                         '  Peso Cubado Inf.: ' || coalesce(dbo.texto_peso_info_nd(nota.peso_cubado_inf), '-'));
  end if;
  if nota.qt_volumes_inf is not null then
    linhas := linhas || ('Volumes Inf.: ' || nota.qt_volumes_inf);
  end if;
  linhas := linhas || coalesce((select array_agg('NF ' || o.numero_notafiscal || ': Order Release ' || o.order_release_id
                                                 order by o.numero_notafiscal)
                                  from dbo.nd_dhl_otm o
                                 where o.cod_grupoempresa = grp and o.numero_nd = nd
                                   and nullif(btrim(o.order_release_id), '') is not null), '{}');
  linhas := linhas || coalesce((select array_agg('NF ' || a.numero_notafiscal || ': ' || btrim(a.observacao)
                                                 order by a.numero_notafiscal)
                                  from dbo.nd_dhl_dados_adicionais a
                                 where a.cod_grupoempresa = grp and a.numero_nd = nd
                                   and nullif(btrim(a.observacao), '') is not null), '{}');
  ret_msg := left(array_to_string(linhas, E'\n'), 255);
end;
$$;

-- The NF-e data of a note: the additional information of the DANFE of each of its NFs that came
-- as an electronic NF, and the real weight and volumes of the cubage read from those files (the
-- files give measures, not a cubed weight, so none is informed). Nothing is imported again from
-- here: `tp_reimportar` is taken for the callers' signature. An unknown note answers an empty
-- text.
create function dbo.stored_define_info_nfe(grp integer, nd integer, tp_reimportar boolean,
                                           out ret_msg varchar(255), out peso_real_inf double precision,
                                           out peso_cubado_inf double precision, out qt_volumes_inf integer)
language plpgsql stable as $$
begin
  ret_msg := left(coalesce((select string_agg('NF ' || f.numero_notafiscal || ': ' || btrim(i.inf_adicionais), E'\n'
                                              order by f.sequencia_notafiscal)
                              from dbo.nota_despacho_notafiscal f
                              join nfe.tbdimportanfe i on i.cd_danfe = f.cd_danfe
                             where f.cod_grupoempresa = grp and f.numero_nd = nd
                               and nullif(btrim(i.inf_adicionais), '') is not null), ''), 255);
  select sum(c.peso_real)::double precision, sum(c.qtde_volume)::integer into peso_real_inf, qt_volumes_inf
    from nfe.tbdimportanfecub c
   where c.cod_grupoempresa = grp and c.numero_nd = nd;
  peso_cubado_inf := null;
end;
$$;
