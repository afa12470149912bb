import 'package:flutter/material.dart';

import 'flavors.dart';
import 'my_app.dart';

/// Start-up shared by the entry points of all flavors.
void mainCommon() {
  WidgetsFlutterBinding.ensureInitialized();
  debugPrint('Starting ${F.title} (${F.name})');
  runApp(const MyApp());
}
