-- Whether a bag may travel on a waybill: empty when it may, else the refusal. The bag must be a
-- registered active bag, kept at the waybill's origin, and on no other waybill that is neither
-- delivered nor cancelled.
create function dbo.stored_verifica_saco_unitizador(numero_unitizador integer, awb varchar(20),
                                                    sig_transportadora varchar(3), sig_origem varchar(3),
                                                    sig_destino varchar(3), out ret_msg varchar(255))
language plpgsql stable as $$
declare
  saco dbo.cad_sacos;
  outro record;
begin
  ret_msg := '';
  select * into saco from dbo.cad_sacos s where s.numero_saco = stored_verifica_saco_unitizador.numero_unitizador;
  if not found then
    ret_msg := format('Saco %s não cadastrado.', numero_unitizador);
    return;
  elsif saco.flg_ativo <> 'A' then
    ret_msg := format('Saco %s não está ativo.', numero_unitizador);
    return;
  elsif saco.sig_local is distinct from upper(btrim(stored_verifica_saco_unitizador.sig_origem)) then
    ret_msg := format('Saco %s não se encontra na origem %s (local: %s).', numero_unitizador,
                      upper(btrim(stored_verifica_saco_unitizador.sig_origem)), coalesce(saco.sig_local, 'não informado'));
    return;
  end if;
  select u.awb, u.sig_transportadora into outro
    from dbo.awb_sacos_unitizador u
    join dbo.awb a on a.sig_transportadora = u.sig_transportadora and a.awb = u.awb
   where u.numero_unitizador = stored_verifica_saco_unitizador.numero_unitizador and a.status not in ('E', 'C')
   limit 1;
  if found then
    ret_msg := format('Saco %s já está no AWB %s da transportadora %s.', numero_unitizador, outro.awb,
                      outro.sig_transportadora);
  end if;
end $$;

-- Puts a bag on a waybill ("I", checked again under the bag's lock, so two clerks cannot put
-- one bag on two waybills) or takes it off ("E"). The bag also joins the waybill's collector
-- bags. Refused with an error: a waybill that does not exist, is cancelled or delivered; a bag
-- the check refuses; a user without the right of Lançamento AWB. The user is the session's.
create function dbo.stored_iae_awb_sacos_unitizador(tipo varchar(1), awb varchar(20), sig_transportadora varchar(3),
                                                    numero_unitizador integer, sig_retorno varchar(3),
                                                    sig_destino varchar(3), ds_usuario varchar(10) default null,
                                                    out retornaawb varchar(20), out retornasigtransportadora varchar(3),
                                                    out retornanumero_saco integer)
language plpgsql as $$
declare
  transp varchar := upper(btrim(stored_iae_awb_sacos_unitizador.sig_transportadora));
  numero varchar := btrim(stored_iae_awb_sacos_unitizador.awb);
  registro dbo.awb;
  saco integer;
  recusa varchar;
begin
  if tipo not in ('I', 'E') then
    raise exception 'Tipo de operação inválido: %.', tipo;
  end if;
  perform dbo.exige_direito('OPERACIONAL', 'Operação', 'Lançamento AWB',
                            case when tipo = 'I' then array['Incluir', 'Alterar'] else array['Excluir', 'Alterar'] end);
  select * into registro from dbo.awb a where a.sig_transportadora = transp and a.awb = numero for update;
  if not found then
    raise exception 'AWB % da transportadora % não encontrado.', numero, transp;
  elsif registro.status = 'C' then
    raise exception 'Impossível % O AWB esta Cancelado.', case when tipo = 'I' then 'Incluir.' else 'Excluir.' end;
  elsif registro.status = 'E' then
    raise exception 'Impossível % O AWB já foi Entregue.', case when tipo = 'I' then 'Incluir.' else 'Excluir.' end;
  end if;
  select s.numero_saco into saco from dbo.cad_sacos s
   where s.numero_saco = stored_iae_awb_sacos_unitizador.numero_unitizador for update;
  if tipo = 'I' then
    recusa := dbo.stored_verifica_saco_unitizador(numero_unitizador, numero, transp, registro.sig_origem,
                                                  registro.sig_destino);
    if coalesce(recusa, '') <> '' then
      raise exception '%', recusa;
    end if;
    insert into dbo.awb_sacos_unitizador (sig_transportadora, awb, numero_unitizador, sig_destino, sig_retorno, ds_usuario)
    values (transp, numero, numero_unitizador, upper(btrim(stored_iae_awb_sacos_unitizador.sig_destino)),
            upper(btrim(stored_iae_awb_sacos_unitizador.sig_retorno)), left(dbo.getusuariosessao(), 10));
    insert into dbo.awb_sacos (awb, sig_transportadora, numero_saco) values (numero, transp, saco) on conflict do nothing;
  else
    delete from dbo.awb_sacos_unitizador u
     where u.sig_transportadora = transp and u.awb = numero and u.numero_unitizador = stored_iae_awb_sacos_unitizador.numero_unitizador;
    delete from dbo.awb_sacos s where s.sig_transportadora = transp and s.awb = numero and s.numero_saco = saco;
  end if;
  retornaawb := numero;
  retornasigtransportadora := transp;
  retornanumero_saco := numero_unitizador;
end $$;
