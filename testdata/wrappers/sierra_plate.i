begin sierra plate
  begin results output out
    database name = plate_out.e
  end
end
