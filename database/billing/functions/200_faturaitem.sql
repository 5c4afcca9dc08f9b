-- The dispatch notes of an invoice: the checks of an ND before it joins an invoice, the record
-- procedure of an item and the list of an invoice's NDs.

-- What the invoice screen shows of a typed ND: origin, destination, total, whether it is free to
-- be invoiced ("NÃO" with the holding invoice when not), its status ("F" for a courtesy ND) and
-- whether it exists.
create function dbo.stored_fk_faturaitem_detalhe(num_nd integer, cod_grupoempresa integer,
  out retornaori varchar(3), out retornadest varchar(3), out retornatotalnd numeric(19,4),
  out retornaliberado varchar(3), out retornastatus varchar(1), out retornanumfatura integer,
  out retornaexiste varchar(3))
language plpgsql stable as $$
declare
  nd record;
begin
  select n.rem_siglaaerea, n.dest_siglaaerea, n.valor_tot_frete_nd, n.status, n.cortesia into nd
    from dbo.nota_despacho n
   where n.numero_nd = stored_fk_faturaitem_detalhe.num_nd and n.cod_grupoempresa = stored_fk_faturaitem_detalhe.cod_grupoempresa;
  if not found then
    retornaexiste := 'NÃO';
    return;
  end if;
  retornaexiste := 'SIM';
  retornaori := nd.rem_siglaaerea;
  retornadest := nd.dest_siglaaerea;
  retornatotalnd := nd.valor_tot_frete_nd;
  retornastatus := case when nd.cortesia = 'S' and coalesce(nd.status, '') <> 'C' then 'F' else nd.status end;
  select i.num_fat into retornanumfatura
    from dbo.faturaitem i
   where i.num_nd = stored_fk_faturaitem_detalhe.num_nd and i.cod_grupoempresa = stored_fk_faturaitem_detalhe.cod_grupoempresa
     and coalesce(i.status, '') <> 'C';
  retornaliberado := case when retornanumfatura is null then 'SIM' else 'NÃO' end;
end;
$$;

-- "SIM" when the ND is paid in cash.
create function dbo.stored_fk_fatura_nd_avista(cod_grupoempresa integer, numero_nd integer, out retorna varchar(3))
language sql stable as $$
  select dbo.simnao(exists (select 1 from dbo.nota_despacho n
                             where n.cod_grupoempresa = stored_fk_fatura_nd_avista.cod_grupoempresa
                               and n.numero_nd = stored_fk_fatura_nd_avista.numero_nd and n.avista = 'S'))
$$;

-- The ND's payer.
create function dbo.stored_fk_faturaitem_pagador(num_nd integer, cod_grupoempresa integer, out retornacnpj varchar(14))
language sql stable as $$
  select dbo.getpagador(stored_fk_faturaitem_pagador.cod_grupoempresa, stored_fk_faturaitem_pagador.num_nd, 'C')
$$;

-- Why an ND may not join an invoice, or null when it may: it must exist and be neither
-- cancelled, a courtesy, already on a live item of an invoice nor without freight value. The ND
-- row must be locked by the caller.
create function dbo.recusa_nd_fatura(grupo integer, numero integer)
returns varchar
language plpgsql stable as $$
declare
  nd record;
  outra integer;
begin
  select n.status, n.cortesia, n.valor_tot_frete_nd into nd
    from dbo.nota_despacho n where n.cod_grupoempresa = grupo and n.numero_nd = numero;
  if not found then
    return 'Nota de Despacho não Cadastrada.';
  end if;
  if nd.status = 'C' then
    return 'Nota de Despacho esta Cancelada.';
  end if;
  if nd.status = 'F' or nd.cortesia = 'S' then
    return 'Nota de Despacho é uma Cortesia.';
  end if;
  select i.num_fat into outra from dbo.faturaitem i
   where i.cod_grupoempresa = grupo and i.num_nd = numero and coalesce(i.status, '') <> 'C';
  if found then
    return 'Nota de Despacho já Faturada.' || chr(13) || 'Nº. da Fatura: ' || outra;
  end if;
  if coalesce(nd.valor_tot_frete_nd, 0) = 0 then
    return 'Não é permitido incluir ND com valor zero em uma fatura';
  end if;
  return null;
end;
$$;

-- Record procedure of an invoice's ND. tipo "I" adds the ND, "E" takes it off; the invoice
-- totals are recomputed either way, and a service invoice tied to the invoice is untied. The invoice row and then the ND row are locked first, so two
-- clerks adding one ND to two invoices at once are served one after the other and the second
-- is refused. Refusals come back in retornamsg with nothing written. With `importacao` the
-- caller recomputes the totals itself once it has added all its NDs.
create function dbo.stored_iae_faturaitem(tipo varchar(1), cod_grupoempresa_fat integer, num_fat integer,
  cod_grupoempresa integer, num_nd integer, status varchar(1), out retornanumfat integer,
  out retornagrupofat integer, out retornanumgrp integer, out retornanumnd integer,
  importacao boolean default false, out retornamsg varchar(255))
language plpgsql as $$
declare
  fatura dbo.fatura;
  recusa varchar;
begin
  retornanumfat := num_fat;
  retornagrupofat := cod_grupoempresa_fat;
  retornanumgrp := cod_grupoempresa;
  retornanumnd := num_nd;
  retornamsg := null;
  if tipo not in ('I', 'E') then
    raise exception 'Ação inválida: %.', tipo;
  end if;
  select * into fatura from dbo.fatura f
   where f.cod_grupoempresa = stored_iae_faturaitem.cod_grupoempresa_fat and f.numero_fat = stored_iae_faturaitem.num_fat
     for update;
  if not found then
    retornamsg := 'Fatura não cadastrada.';
    return;
  end if;
  if fatura.status_pcbi = 'C' then
    retornamsg := 'A Fatura está Cancelada.' || chr(13) || 'Não será permitido Alterar. Processo está Cancelado.';
    return;
  end if;
  if fatura.status_pcbi in ('B', 'I') then
    retornamsg := 'A Fatura está Baixada.' || chr(13) || 'Não será permitido Alterar. Processo está Cancelado.';
    return;
  end if;
  if tipo = 'I' then
    if fatura.letra = 'F' then
      retornamsg := 'Impossível Incluir. O Campo Letra é [F].';
      return;
    end if;
    perform 1 from dbo.nota_despacho n
     where n.cod_grupoempresa = stored_iae_faturaitem.cod_grupoempresa and n.numero_nd = stored_iae_faturaitem.num_nd
       for update;
    recusa := dbo.recusa_nd_fatura(cod_grupoempresa, num_nd);
    if recusa is not null then
      retornamsg := recusa;
      return;
    end if;
    delete from dbo.faturaitem i
     where i.cod_grupoempresa_fat = fatura.cod_grupoempresa and i.num_fat = fatura.numero_fat
       and i.cod_grupoempresa = stored_iae_faturaitem.cod_grupoempresa and i.num_nd = stored_iae_faturaitem.num_nd;
    insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status, usuario)
    values (fatura.cod_grupoempresa, fatura.numero_fat, stored_iae_faturaitem.cod_grupoempresa,
            stored_iae_faturaitem.num_nd, nullif(stored_iae_faturaitem.status, 'C'), left(dbo.getusuariosessao(), 10));
    update dbo.nota_despacho n set ext_cod_fatura = fatura.numero_fat, cod_grupoempresa_fat = fatura.cod_grupoempresa
     where n.cod_grupoempresa = stored_iae_faturaitem.cod_grupoempresa and n.numero_nd = stored_iae_faturaitem.num_nd;
  else
    delete from dbo.faturaitem i
     where i.cod_grupoempresa_fat = fatura.cod_grupoempresa and i.num_fat = fatura.numero_fat
       and i.cod_grupoempresa = stored_iae_faturaitem.cod_grupoempresa and i.num_nd = stored_iae_faturaitem.num_nd;
    if not found then
      retornamsg := 'Nota de Despacho não pertence a esta Fatura.';
      return;
    end if;
    update dbo.nota_despacho n set ext_cod_fatura = null, cod_grupoempresa_fat = null
     where n.cod_grupoempresa = stored_iae_faturaitem.cod_grupoempresa and n.numero_nd = stored_iae_faturaitem.num_nd
       and n.ext_cod_fatura = fatura.numero_fat and n.cod_grupoempresa_fat = fatura.cod_grupoempresa;
    if not exists (select 1 from dbo.faturaitem i where i.cod_grupoempresa_fat = fatura.cod_grupoempresa
                      and i.num_fat = fatura.numero_fat and coalesce(i.status, '') <> 'C') then
      update dbo.fatura f set tot_bruto = 0, desconto = 0, desconto_digitado = null, tot_liquido = 0,
                              tot_liquido_fin = -f.credito_fin
       where f.cod_grupoempresa = fatura.cod_grupoempresa and f.numero_fat = fatura.numero_fat;
    end if;
  end if;
  -- The invoice's value changes: a service invoice tied to it no longer matches and is untied.
  perform dbo.desatrela_notas_fiscais_fatura(fatura.cod_grupoempresa, fatura.numero_fat);
  -- A bulk load (importacao) recomputes the totals once, after its last ND.
  if not coalesce(importacao, false) then
    perform dbo.recalcula_totais_fatura(fatura.cod_grupoempresa, fatura.numero_fat);
  end if;
end;
$$;

-- The NDs of an invoice as its ND tab lists them.
create function dbo.stored_iae_faturaitem_view(num_fat integer, cod_grupoempresa_fat integer)
returns table (cod_grupoempresa integer, num_nd integer, origem varchar(3), destino varchar(3),
               valor_tot_frete_nd numeric(19,4), vl_desconto_automatico numeric(19,4),
               ds_motivodesconto varchar(100), cm_motivodesconto varchar(255),
               vl_icms_desconto_automatico numeric(19,4), num_fat integer, cod_grupoempresa_fat integer)
language sql stable as $$
  select i.cod_grupoempresa, i.num_nd, nd.rem_siglaaerea, nd.dest_siglaaerea, nd.valor_tot_frete_nd,
         i.vl_desconto_automatico, i.ds_motivodesconto, i.cm_motivodesconto, i.vl_icms_desconto_automatico,
         i.num_fat, i.cod_grupoempresa_fat
    from dbo.faturaitem i
    left join dbo.nota_despacho nd on nd.cod_grupoempresa = i.cod_grupoempresa and nd.numero_nd = i.num_nd
   where i.num_fat = stored_iae_faturaitem_view.num_fat and i.cod_grupoempresa_fat = stored_iae_faturaitem_view.cod_grupoempresa_fat
     and coalesce(i.status, '') <> 'C'
   order by i.cod_grupoempresa, i.num_nd
$$;
