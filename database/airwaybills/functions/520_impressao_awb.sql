-- The print of a waybill: its carrier's forms, the checks of its road manifest, the parties its
-- requisition form prints, its invoice numbers and the tax operation code of the freight.

-- The carrier's two form names (file names of the working folder, null when it has none) and its
-- type. A carrier with the form of only one kind answers that form for both kinds.
create function dbo.stored_fk_tipo_transportadora(sigla varchar(3), tipo_tarifa varchar(1), out retornatipo varchar(1),
                                                  out formulario_awb varchar(30), out formulario_awb_requisicao varchar(30))
language sql stable as $$
  select max(t.tipo_transp)::varchar(1),
         coalesce(max(nullif(btrim(t.nome_formulario_awb), '')), max(nullif(btrim(t.nome_formulario_awb_requisicao), '')))::varchar(30),
         coalesce(max(nullif(btrim(t.nome_formulario_awb_requisicao), '')), max(nullif(btrim(t.nome_formulario_awb), '')))::varchar(30)
    from dbo.transportadora t where t.sigla = upper(btrim($1))
$$;

-- Whether the road manifest of a waybill may be printed with this driver and vehicle: the waybill
-- not cancelled, the plate of an active registered vehicle, the CPF of an active registered driver.
create function dbo.stored_verifica_manifesto_awb(sig_transportadora varchar(3), awb varchar(20), cpf_motorista varchar(11),
                                                  placa_veiculo varchar(7), out ret_msg varchar(255))
language sql stable as $$
  select (case
            when not exists (select 1 from dbo.awb a where a.sig_transportadora = upper(btrim($1)) and a.awb = btrim($2))
              then 'AWB não encontrado.'
            when exists (select 1 from dbo.awb a where a.sig_transportadora = upper(btrim($1)) and a.awb = btrim($2)
                            and a.status = 'C')
              then 'Impossível imprimir o manifesto. O AWB esta Cancelado.'
            when not exists (select 1 from dbo.veiculo v where v.placa = upper(btrim($4)) and v.ativo = 'S')
              then 'Veículo ' || coalesce(upper(btrim($4)), '') || ' não cadastrado ou inativo!'
            when not exists (select 1 from dbo.motorista m where m.cpf = btrim($3) and m.ativo = 'S')
              then 'Motorista ' || coalesce(btrim($3), '') || ' não cadastrado ou inativo!'
          end)::varchar(255)
$$;

-- Whether the road manifest of a waybill may be printed: not while its notes travel on an
-- authorised CT-e and the waybill has no authorised MDF-e ("MDF-e não emitido!"). The session is
-- the caller's web session.
create function dbo.stored_permite_impressao_awb_manifesto(session varchar(100), sig_transportadora varchar(3),
                                                           sig_awb varchar(20), out ret_msg varchar(255))
language sql stable as $$
  select (case
            when exists (select 1 from dbo.awb_nds i
                           join dbo.cte c on c.cod_grupoempresa = i.cod_grupoempresa and c.numero_nd = i.numero_nd and c.status = 100
                          where i.sig_transportadora = upper(btrim($2)) and i.sig_awb = btrim($3))
             and not exists (select 1 from dbo.mdfe_awb x join dbo.mdfe m on m.id_mdfe = x.id_mdfe and m.id_situacao = 3
                              where x.sig_transportadora = upper(btrim($2)) and x.awb = btrim($3))
              then 'MDF-e não emitido!'
          end)::varchar(255)
$$;

-- Which parties the requisition form of the waybill prints ("S"/"N"): the sender and the
-- recipient of its notes always, the shipper when it is not the first note's sender, the
-- receiver (the destination agent) when the freight is prepaid.
create function dbo.stored_impressao_awb_campos(sig_transportadora varchar(3), awb varchar(20),
                                                inout imprime_remetente varchar(1), inout imprime_destinatario varchar(1),
                                                inout imprime_expedidor varchar(1), inout imprime_recebedor varchar(1))
language sql stable as $$
  select 'S'::varchar(1), 'S'::varchar(1),
         (case when a.cnpj_expedidor is not null and a.cnpj_expedidor is distinct from (
                      select n.rem_cod_cnpj_cpf from dbo.awb_nds i
                        join dbo.nota_despacho n on n.cod_grupoempresa = i.cod_grupoempresa and n.numero_nd = i.numero_nd
                       where i.sig_transportadora = a.sig_transportadora and i.sig_awb = a.awb
                       order by i.dh_inclusao limit 1)
               then 'S' else 'N' end)::varchar(1),
         (case when a.frap = 'N' then 'S' else 'N' end)::varchar(1)
    from dbo.awb a where a.sig_transportadora = upper(btrim($1)) and a.awb = btrim($2)
$$;

-- The invoice numbers of the waybill's notes, separated by ", ", in three texts of at most 254
-- characters each, cut between numbers (what does not fit in three is left out).
create function dbo.stored_traz_notafiscal_awb(sig_awb varchar(20), sig_transportadora varchar(3),
                                               inout retorna_notafiscal_1 varchar(254), inout retorna_notafiscal_2 varchar(254),
                                               inout retorna_notafiscal_3 varchar(254))
language plpgsql stable as $$
declare
  numero varchar;
  textos varchar[] := array['', '', ''];
  atual integer := 1;
begin
  for numero in
    select btrim(f.numero_notafiscal) from dbo.getawbndnf(sig_transportadora, sig_awb) f
     where coalesce(btrim(f.numero_notafiscal), '') <> ''
  loop
    if textos[atual] <> '' and length(textos[atual]) + 2 + length(numero) > 254 then
      atual := atual + 1;
      exit when atual > 3;
    end if;
    textos[atual] := case when textos[atual] = '' then numero else textos[atual] || ', ' || numero end;
  end loop;
  retorna_notafiscal_1 := textos[1];
  retorna_notafiscal_2 := textos[2];
  retorna_notafiscal_3 := textos[3];
end $$;

-- The CFOP of a freight: 5 within the state, 6 between states; 353 to a contributor (a company
-- with a state registration), 357 to anyone else.
create function dbo.getcfop(cnpj varchar(14), uf_origem varchar(2), uf_destino varchar(2), tipo_pessoa varchar(1),
                            insc_est varchar(15))
returns varchar(4)
language sql immutable as $$
  select ((case when upper(btrim(coalesce($2, ''))) = upper(btrim(coalesce($3, ''))) then '5' else '6' end) ||
          (case when $4 = 'J' and coalesce(btrim($5), '') <> '' and upper(btrim($5)) <> 'ISENTO' then '353' else '357' end))::varchar(4)
$$;
